#pragma once
// The commented example config that ships as share/lumoraplay/config.example.toml, built into
// the program from that file.

#include <string_view>

std::string_view ConfigExampleText();
