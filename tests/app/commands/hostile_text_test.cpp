// Text from a document or the command line never reaches the terminal raw: class names, stored
// strings, picture names and file names holding escape sequences, controls, direction overrides,
// bytes that are not UTF-8 or ten thousand characters come out as visible escapes, cut short, in
// every message, in the inspect tree and in its JSON.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/player/startup_failure.h"
#include "document/archive_writer.h"
#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;

constexpr std::size_t kLongestLine = 2000;  // bytes; a hostile text of 10,000 characters is cut far below

struct Hostile {
    const char* what;
    WideString text;
};

const Hostile kHostile[] = {
    {"clear screen and retitle", u"\x1b[2J\x1b]0;X\x07QQQ"},
    {"bell and carriage return", u"bell\x07 and\r fake"},
    {"NUL", WideString(u"nul\0after", 9)},
    {"C1 control sequence", u"\u009b2J"},
    {"right-to-left override", u"abc\u202edcba"},
    {"byte order mark", u"\ufeffbom"},
    {"lone surrogate", u"x\xD800y"},
    {"10,000 characters", WideString(10000, u'Q')},
};

// The first thing in `text` that could act on a terminal or hide text: a control byte other than
// the line feed, a byte that is not UTF-8, a C1 control, a direction control or a BOM; empty when
// there is none.
std::string FirstUnsafe(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::string where = " at byte " + std::to_string(at);
        if ((lead < 0x20 && lead != '\n') || lead == 0x7F) return "control byte " + std::to_string(lead) + where;
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || at + length > text.size()) return "a byte that is not UTF-8" + where;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[at + k]);
            if ((byte & 0xC0) != 0x80) return "a byte that is not UTF-8" + where;
            c = c << 6 | (byte & 0x3F);
        }
        const bool c1 = c >= 0x80 && c <= 0x9F;
        const bool direction = c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
                               (c >= 0x2066 && c <= 0x2069);
        if (c1 || direction || c == 0xFEFF || (c >= 0xD800 && c <= 0xDFFF)) return "code point " + std::to_string(c) + where;
        at += static_cast<std::size_t>(length);
    }
    return {};
}

// JSON keeps long texts whole: `cutLongLines` is false for it.
void ExpectShownSafely(const ProgramResult& run, bool cutLongLines = true) {
    EXPECT_FALSE(run.timedOut);
    for (const std::string* stream : {&run.out, &run.err}) {
        EXPECT_EQ(FirstUnsafe(*stream), "") << *stream;
        if (!cutLongLines) continue;
        std::size_t start = 0;
        for (std::size_t end; (end = stream->find('\n', start)) != std::string::npos; start = end + 1) {
            EXPECT_LE(end - start, kLongestLine) << "a line of " << end - start << " bytes";
        }
    }
}

std::vector<std::uint8_t> Encoded(const WideString& text) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter(bytes).WriteString(text);
    return bytes;
}

// The document with the first stored string `from` (a class name) replaced by `to`.
std::vector<std::uint8_t> Renamed(std::vector<std::uint8_t> bytes, const WideString& from, const WideString& to) {
    const auto old = Encoded(from);
    const auto found = std::search(bytes.begin(), bytes.end(), old.begin(), old.end());
    if (found == bytes.end()) return {};
    const auto replacement = Encoded(to);
    const auto at = bytes.erase(found, found + static_cast<std::ptrdiff_t>(old.size()));
    bytes.insert(at, replacement.begin(), replacement.end());
    return bytes;
}

// Two slides: the first named `text`, the second showing a picture of that name that does not
// decode.
SceneDocument HostileDocument(const WideString& text) {
    SceneDocument document = MakePictureDocument({{}, {}});
    document.slideShow->slides[0]->name.StoredValue() = text;
    ResourceFile picture;
    picture.path = text;
    picture.content = MakeByteBlock(std::vector<std::uint8_t>(300, 0x5A));
    document.resources->AddPicture({text, 1}, {picture});
    document.slideShow->slides[1]->layer->imageLink.name = text;
    return document;
}

// Whether any string in the JSON is `text`.
bool HoldsString(const nlohmann::json& json, const std::string& text) {
    if (json.is_string()) return json.get<std::string>() == text;
    if (!json.is_structured()) return false;
    return std::any_of(json.begin(), json.end(), [&](const nlohmann::json& inner) { return HoldsString(inner, text); });
}

class HostileText : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        EXPECT_TRUE(platform::WriteWholeFile(inputs_ / name, bytes, error)) << error;
        return inputs_ / name;
    }

    TemporaryDirectory inputs_;
    TemporaryDirectory outputs_;
};

TEST_F(HostileText, DocumentTextIsEscapedInErrorsWarningsAndTheInspectTree) {
    for (const Hostile& hostile : kHostile) {
        SCOPED_TRACE(hostile.what);
        SceneDocument scene = HostileDocument(hostile.text);
        const std::vector<std::uint8_t> playable = SaveSceneDocument(scene);
        const std::string damaged = Write("damaged.scene", playable);
        const std::string unknown = Write("unknown.scene", Renamed(playable, u"DS_2D_Light", hostile.text));

        // A warning for the picture that does not decode, and the frame written.
        const ProgramResult warned =
            RunProgram(LUMORAPLAY_BINARY, {"render", damaged, "-o", outputs_ / "frame.png", "--size", "64x48"}, Headless());
        EXPECT_EQ(warned.status, 0) << warned.err;
        EXPECT_NE(warned.err.find("lumoraplay: picture \""), std::string::npos) << warned.err;
        ExpectShownSafely(warned);
        std::filesystem::remove(outputs_ / "frame.png");

        // An unknown class: one line, status 1, nothing written.
        const ProgramResult refused =
            RunProgram(LUMORAPLAY_BINARY, {"render", unknown, "-o", outputs_ / "frame.png"}, Headless());
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.ErrorLines().size(), 1u) << refused.err;
        EXPECT_NE(refused.err.find("unknown class at byte"), std::string::npos) << refused.err;
        ExpectShownSafely(refused);
        EXPECT_TRUE(std::filesystem::is_empty(outputs_.Path()));

        for (const std::string& document : {damaged, unknown}) {
            const ProgramResult tree = RunProgram(LUMORAPLAY_BINARY, {"inspect", document}, Headless());
            EXPECT_NE(tree.out.find("DS_SlideContainer"), std::string::npos) << tree.out;
            ExpectShownSafely(tree);

            // JSON keeps the text exactly, escaped by JSON's own rules.
            const ProgramResult json = RunProgram(LUMORAPLAY_BINARY, {"inspect", "--json", document}, Headless());
            ExpectShownSafely(json, false);
            const auto parsed = nlohmann::json::parse(json.out, nullptr, false);
            ASSERT_FALSE(parsed.is_discarded()) << json.out;
            EXPECT_TRUE(HoldsString(parsed, ToUtf8(hostile.text.substr(0, hostile.text.find(u'\0')))));
        }
    }
}

// The box a desktop user sees: its own two line breaks, and the document's name and the reason
// escaped in between.
TEST_F(HostileText, TheErrorBoxShowsTheNameAndTheReasonEscaped) {
    for (const Hostile& hostile : kHostile) {
        SCOPED_TRACE(hostile.what);
        SceneDocument scene = MakePictureDocument({{}});
        const auto bytes = Renamed(SaveSceneDocument(scene), u"DS_2D_Light", hostile.text);
        try {
            LoadSceneDocument(bytes);
            ADD_FAILURE() << "the unknown class loaded";
        } catch (const DocumentError& error) {
            const std::string box = WrongFormatBoxText({.document = "/scenes/" + ToUtf8(hostile.text)}, error.what());
            EXPECT_EQ(FirstUnsafe(box), "") << box;
            EXPECT_EQ(std::count(box.begin(), box.end(), '\n'), 3) << box;
            EXPECT_LE(box.size(), 3 * kLongestLine);
        }
    }
}

TEST_F(HostileText, FileNamesAreEscapedInEveryCommandsMessages) {
    const std::string hostileNames[] = {"\x1b[2J\x1b]0;X\x07", "cr\rand\nnewline", "abc\xe2\x80\xae" "dcba", "caf\xe9",
                                        std::string(10000, 'Q')};
    const std::string document = Write("scene.scene", PictureDocumentBytes({{}}));
    for (const std::string& name : hostileNames) {
        SCOPED_TRACE(name.substr(0, 20));
        const std::string missing = inputs_ / name;
        const std::vector<std::vector<std::string>> commands = {
            {"play", "--no-dialog", missing},
            {"render", missing, "-o", outputs_ / "frame.png"},
            {"render", document, "-o", outputs_ / (name + ".gif")},
            {"inspect", missing},
            {"pack", missing, "-o", outputs_ / "player"},
            {"build", missing, "-o", outputs_ / "built.scene"},  // its line, then "nothing written"
            {"thumbnail", missing, outputs_ / "thumb.png"},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(command[0]);
            const ProgramResult run = RunProgram(LUMORAPLAY_BINARY, command, Headless(), std::chrono::seconds(30));
            ExpectShownSafely(run);
            EXPECT_EQ(run.ErrorLines().size(), command[0] == "build" ? 2u : 1u) << run.err;
            EXPECT_GE(run.status, 1);
        }
        EXPECT_TRUE(std::filesystem::is_empty(outputs_.Path()));

        // A frame written under the name says the name it wrote, escaped too.
        const ProgramResult written =
            RunProgram(LUMORAPLAY_BINARY, {"render", document, "-o", outputs_ / (name + ".png"), "--size", "32x24"}, Headless());
        ExpectShownSafely(written);
        EXPECT_NE(written.out + written.err, "");
        std::filesystem::remove_all(outputs_.Path());
        std::filesystem::create_directory(outputs_.Path());
    }
}

}  // namespace
