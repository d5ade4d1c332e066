/*
 * Turns the path macros from the compiler's command line into constants that the other test files
 * link against.
 */
#include "support/build_paths.h"

// The one file the build gives the paths to (LUMORAPLAY_PATH_*, see CMakeLists.txt).
namespace test_support::build_paths {

#ifndef LUMORAPLAY_PATH_PLASMA_PACKAGE
// Only the first macro is tested, so the build must define all four or none.
#define LUMORAPLAY_PATH_PLASMA_PACKAGE ""
#define LUMORAPLAY_PATH_QML_MODULES ""
#define LUMORAPLAY_PATH_KWIN_SCREENSHOT ""
#define LUMORAPLAY_PATH_WRONG_RENDERER ""
#endif

// These have no fallback: a missing macro stops the compilation. The header's extern declarations
// give the constants external linkage, which const pointers otherwise lack.
const char* const kBinary = LUMORAPLAY_PATH_BINARY;
const char* const kBareBinary = LUMORAPLAY_PATH_BARE_BINARY;
const char* const kDemoDocument = LUMORAPLAY_PATH_DEMO_DOCUMENT;
const char* const kDemoDescription = LUMORAPLAY_PATH_DEMO_DESCRIPTION;
const char* const kCorpusDir = LUMORAPLAY_PATH_CORPUS_DIR;
const char* const kSourceDir = LUMORAPLAY_PATH_SOURCE_DIR;
const char* const kGnomeExtension = LUMORAPLAY_PATH_GNOME_EXTENSION;
const char* const kCommonResPack = LUMORAPLAY_PATH_COMMON_RES_PACK;
const char* const kPlasmaPackage = LUMORAPLAY_PATH_PLASMA_PACKAGE;
const char* const kQmlModules = LUMORAPLAY_PATH_QML_MODULES;
const char* const kKwinScreenshot = LUMORAPLAY_PATH_KWIN_SCREENSHOT;
const char* const kWrongRenderer = LUMORAPLAY_PATH_WRONG_RENDERER;

}  // namespace test_support::build_paths
