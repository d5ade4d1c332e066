#pragma once
// Where the build put what the tests use: the player, its documents and resource pack, the
// source tree, the desktop plugins. The test program takes them from build_paths.cpp, the one
// file compiled with these paths, so that every other file compiles the same in every clone and
// a compiler cache serves them all; a helper program that names them on its own command line
// keeps its own.

namespace test_support::build_paths {

extern const char* const kBinary;          // the player, with the demo document packed in
extern const char* const kBareBinary;      // the player without it
extern const char* const kDemoDocument;
extern const char* const kDemoDescription;
extern const char* const kCorpusDir;       // tests/corpus
extern const char* const kSourceDir;
extern const char* const kGnomeExtension;  // the built GNOME Shell extension's folder
extern const char* const kCommonResPack;
// The Plasma wallpaper's package, QML modules, screenshot helper and wrong renderer; empty when
// the Plasma wallpaper is not built.
extern const char* const kPlasmaPackage;
extern const char* const kQmlModules;
extern const char* const kKwinScreenshot;
extern const char* const kWrongRenderer;

}  // namespace test_support::build_paths

#ifndef LUMORAPLAY_BINARY
#define LUMORAPLAY_BINARY (::test_support::build_paths::kBinary)
#endif
#ifndef LUMORAPLAY_BARE_BINARY
#define LUMORAPLAY_BARE_BINARY (::test_support::build_paths::kBareBinary)
#endif
#ifndef LUMORAPLAY_DEMO_DOCUMENT
#define LUMORAPLAY_DEMO_DOCUMENT (::test_support::build_paths::kDemoDocument)
#endif
#ifndef LUMORAPLAY_DEMO_DESCRIPTION
#define LUMORAPLAY_DEMO_DESCRIPTION (::test_support::build_paths::kDemoDescription)
#endif
#ifndef LUMORAPLAY_CORPUS_DIR
#define LUMORAPLAY_CORPUS_DIR (::test_support::build_paths::kCorpusDir)
#endif
#ifndef LUMORAPLAY_SOURCE_DIR
#define LUMORAPLAY_SOURCE_DIR (::test_support::build_paths::kSourceDir)
#endif
#ifndef LUMORAPLAY_GNOME_EXTENSION
#define LUMORAPLAY_GNOME_EXTENSION (::test_support::build_paths::kGnomeExtension)
#endif
#ifndef LUMORAPLAY_COMMON_RES_PACK
#define LUMORAPLAY_COMMON_RES_PACK (::test_support::build_paths::kCommonResPack)
#endif
#ifndef LUMORAPLAY_PLASMA_PACKAGE
#define LUMORAPLAY_PLASMA_PACKAGE (::test_support::build_paths::kPlasmaPackage)
#endif
#ifndef LUMORAPLAY_QML_MODULES
#define LUMORAPLAY_QML_MODULES (::test_support::build_paths::kQmlModules)
#endif
#ifndef LUMORAPLAY_KWIN_SCREENSHOT
#define LUMORAPLAY_KWIN_SCREENSHOT (::test_support::build_paths::kKwinScreenshot)
#endif
#ifndef LUMORAPLAY_WRONG_RENDERER
#define LUMORAPLAY_WRONG_RENDERER (::test_support::build_paths::kWrongRenderer)
#endif
