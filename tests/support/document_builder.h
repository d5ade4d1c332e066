#pragma once
// Small documents for tests, made with the writing archive.

#include <cstdint>
#include <vector>

#include "scene/scene_document.h"

// A document with two slides (each a TestLayer and TestGenerators), two audio items, and a
// resource record of the given version holding pictures, frame times, an effect and a mask.
SceneDocument MakeRichDocument(std::int32_t resourceVersion = ResourceRecord::kCurrentVersion);

// The bytes of MakeRichDocument().
std::vector<std::uint8_t> RichDocumentBytes(std::int32_t resourceVersion = ResourceRecord::kCurrentVersion);

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values);
ByteBlock Block(std::initializer_list<int> values);
