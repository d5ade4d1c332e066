#include "platform/image/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without including it
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/image_limits.h"

namespace platform::image {

namespace {

constexpr std::size_t kChannels = 4;
// A real progressive picture has about ten scans; each scan is a pass over the whole picture, so a
// stream of thousands of tiny ones would take minutes.
constexpr int kMaxScans = 256;
// libjpeg's fill for data that never arrived: blocks of zero coefficients are this grey.
constexpr std::uint8_t kMissingGrey = 128;
// A progressive file that libjpeg gave up on after its data ran out is read again up to the start
// of its last marker segment, which ends it where a scan ended; a few times at most, walking back
// one segment each time.
constexpr int kMaxRereads = 3;

// How far decoding got, which decides how a failure is told.
enum class Stage { Header, Destination, Pixels };

// libjpeg reports through this; its pointer to `base` is a pointer to the whole, `base` being first.
struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    Stage stage = Stage::Header;
    std::string message;  // the fatal error, or else the first damage
    bool damaged = false;  // the pixel data was corrupt or ran out
    bool ranOut = false;   // the data ended before the picture did
    int ranOutScan = 0;               // where it ended: the scan being read
    JDIMENSION ranOutBlockRow = 0;    // and its row of blocks
};

ErrorManager& ErrorsOf(j_common_ptr info) { return *reinterpret_cast<ErrorManager*>(info->err); }

std::string MessageOf(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    return text;
}

// Back to the one setjmp, in DecodeStream, with what went wrong in `message`. Whoever calls this
// holds no object that needs destroying.
[[noreturn]] void GiveUp(ErrorManager& errors) { std::longjmp(errors.jump, 1); }

// In place of libjpeg's exit().
[[noreturn]] void OnFatalError(j_common_ptr info) {
    ErrorsOf(info).message = MessageOf(info);
    GiveUp(ErrorsOf(info));
}

// Level -1 is a warning, which libjpeg gives for corrupt or missing data; higher levels are traces.
// Other warnings about the header (an odd JFIF version, say) are no damage to the picture.
void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    ErrorManager& errors = ErrorsOf(info);
    ++errors.base.num_warnings;
    const bool ranOut = errors.base.msg_code == JWRN_JPEG_EOF;
    if (ranOut && !errors.ranOut) {
        const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        errors.ranOut = true;
        errors.ranOutScan = decompress->input_scan_number;
        errors.ranOutBlockRow = decompress->input_iMCU_row;
    }
    if (errors.damaged || (errors.stage != Stage::Pixels && !ranOut)) return;
    errors.damaged = true;
    errors.message = MessageOf(info);
}

void LimitScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxScans) return;
    ErrorsOf(info).message = "more than " + std::to_string(kMaxScans) + " scans";
    GiveUp(ErrorsOf(info));
}

// Everything a decoding changes lives here, outside the function that calls setjmp, so that it
// keeps its value when libjpeg jumps back.
struct Decoding {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    jpeg_progress_mgr progress{};
    ChannelOrder order = ChannelOrder::Rgba;
    bool cmyk = false;
    std::vector<JSAMPROW> rows;
    JDIMENSION rowsRead = 0;

    explicit Decoding(ChannelOrder channelOrder) : order(channelOrder) {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = OnFatalError;
        errors.base.emit_message = OnMessage;
        progress.progress_monitor = LimitScans;
    }
    ~Decoding() { jpeg_destroy_decompress(&info); }
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
};

// Four channels straight from libjpeg, but for CMYK, which libjpeg gives as stored (Adobe's
// inverted inks) and which CmykToColour turns into colour.
void ChooseOutput(Decoding& d) {
    const J_COLOR_SPACE stored = d.info.jpeg_color_space;
    d.cmyk = stored == JCS_CMYK || stored == JCS_YCCK;
    if (d.cmyk) {
        d.info.out_color_space = JCS_CMYK;
    } else {
        d.info.out_color_space = d.order == ChannelOrder::Bgra ? JCS_EXT_BGRA : JCS_EXT_RGBA;
    }
}

void CheckSize(Decoding& d) {
    if (!CheckDecodedSize(d.info.image_width, d.info.image_height, d.errors.message)) GiveUp(d.errors);
}

void TakeRows(Decoding& d, const PixelRowsFor& rowsFor) {
    const std::optional<PixelRows> rows = rowsFor(d.info.image_width, d.info.image_height, d.errors.message);
    if (!rows) GiveUp(d.errors);
    d.rows.resize(d.info.image_height);
    for (std::size_t y = 0; y < d.rows.size(); ++y) d.rows[y] = rows->bits + y * rows->pitch;
}

// The one function that calls setjmp: false when libjpeg or the caller gave up, at the stage in
// d.errors.stage, with the reason in d.errors.message.
bool DecodeStream(Decoding& d, std::span<const std::uint8_t> bytes, const PixelRowsFor& rowsFor) {
    if (setjmp(d.errors.jump) != 0) return false;
    jpeg_create_decompress(&d.info);
    d.info.progress = &d.progress;
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.info, TRUE);
    CheckSize(d);
    d.errors.stage = Stage::Destination;
    ChooseOutput(d);
    TakeRows(d, rowsFor);
    d.errors.stage = Stage::Pixels;
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        d.rowsRead += jpeg_read_scanlines(&d.info, d.rows.data() + d.info.output_scanline,
                                          d.info.output_height - d.info.output_scanline);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

// x * y / 255, rounded: a channel scaled by an ink.
std::uint8_t ScaleByInk(std::uint8_t value, std::uint8_t ink) {
    const unsigned product = unsigned{value} * ink + 128;
    return static_cast<std::uint8_t>((product + (product >> 8)) >> 8);
}

// Stored CMYK is inverted: each of C, M, Y scaled by K is already R, G, B. Only the rows read.
void CmykToColour(Decoding& d) {
    const bool bgra = d.order == ChannelOrder::Bgra;
    for (JDIMENSION y = 0; y < d.rowsRead; ++y) {
        std::uint8_t* p = d.rows[y];
        for (JDIMENSION x = 0; x < d.info.image_width; ++x, p += kChannels) {
            const std::uint8_t red = ScaleByInk(p[0], p[3]);
            const std::uint8_t green = ScaleByInk(p[1], p[3]);
            const std::uint8_t blue = ScaleByInk(p[2], p[3]);
            p[0] = bgra ? blue : red;
            p[1] = green;
            p[2] = bgra ? red : blue;
            p[3] = 255;
        }
    }
}

// Rows libjpeg never wrote, because it gave up part way, get the grey it gives missing data.
void FillUnreadRows(Decoding& d) {
    for (std::size_t y = d.rowsRead; y < d.rows.size(); ++y) {
        std::uint8_t* p = d.rows[y];
        for (JDIMENSION x = 0; x < d.info.image_width; ++x, p += kChannels) {
            p[0] = p[1] = p[2] = kMissingGrey;
            p[3] = 255;
        }
    }
}

// Nothing of the picture arrived when the data ended in the first row of blocks of the first scan.
// Corrupt data there is shown: with restart markers, libjpeg finds its way again further on.
bool NothingDecoded(const Decoding& d) {
    return d.errors.ranOut && d.errors.ranOutScan <= 1 && d.errors.ranOutBlockRow == 0;
}

// Whether the data ended after a whole scan had arrived, though libjpeg gave up before it gave a
// row: a progressive file cut inside the tables or header of a later scan.
bool LostLaterScans(const Decoding& d) {
    if (d.rowsRead > 0 || !d.errors.ranOut) return false;
    return d.errors.ranOutScan > 1 || d.errors.ranOutBlockRow >= d.info.total_iMCU_rows;
}

// Where the last marker segment of the file starts (0 for none after the start of image). In the
// pixel data every 0xFF byte is followed by 0 or a restart number, so any other pair is a marker.
std::size_t LastMarkerAt(std::span<const std::uint8_t> bytes) {
    for (std::size_t at = bytes.size() < 2 ? 0 : bytes.size() - 2; at > 2; --at) {
        const std::uint8_t next = bytes[at + 1];
        if (bytes[at] == 0xFF && next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7)) return at;
    }
    return 0;
}

bool Fail(const Decoding& d, std::string& error) {
    switch (d.errors.stage) {
        case Stage::Header: error = "JPEG: cannot read the header: " + d.errors.message; break;
        case Stage::Destination: error = d.errors.message; break;
        case Stage::Pixels: error = "JPEG: cannot decode the pixels: " + d.errors.message; break;
    }
    return false;
}

// The picture as far as it decoded, or the failure.
bool Finish(Decoding& d, bool whole, std::string& warning, std::string& error) {
    if ((!whole && d.rowsRead == 0) || NothingDecoded(d)) return Fail(d, error);
    if (d.cmyk) CmykToColour(d);
    if (!whole) FillUnreadRows(d);
    warning.clear();
    if (!whole || d.errors.damaged) {
        warning = "JPEG: the data is damaged or cut short (" + d.errors.message + "); the part that decoded shows";
    }
    return true;
}

}  // namespace

bool DecodeJpegInto(std::span<const std::uint8_t> bytes, ChannelOrder order, const PixelRowsFor& rowsFor,
                    std::string& warning, std::string& error) {
    std::span<const std::uint8_t> input = bytes;
    for (int reread = 0;; ++reread) {
        Decoding d(order);
        const bool whole = DecodeStream(d, input, rowsFor);
        const std::size_t segment = whole || reread == kMaxRereads || !LostLaterScans(d) ? 0 : LastMarkerAt(input);
        if (segment == 0) return Finish(d, whole, warning, error);
        input = input.first(segment);
    }
}

bool DecodeJpeg(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    DecodedImage image;
    const auto intoImage = [&image](std::uint32_t width, std::uint32_t height, std::string&) {
        image.width = width;
        image.height = height;
        image.pixels.resize(std::size_t{width} * height * kChannels);
        return std::optional<PixelRows>(PixelRows{image.pixels.data(), std::size_t{width} * kChannels});
    };
    if (!DecodeJpegInto(bytes, ChannelOrder::Rgba, intoImage, image.warning, error)) return false;
    out = std::move(image);
    return true;
}

}  // namespace platform::image
