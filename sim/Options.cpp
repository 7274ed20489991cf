/*
 * Turns the command line into one Options value, or into an error text and no value. parseOptions
 * walks the arguments, looks each name up in a table of rules, settles where its value comes from
 * and hands the text to the rule's apply function. Those functions check the text and store the
 * result in the shared Parsing state, reporting a bad value by returning false. Checks that span
 * several options, and the pixel count that depends on the sensor type, wait until the loop has
 * ended, so the order of the options doesn't matter to them.
 */
#include "Options.h"

#include "SyntheticScene.h"

#include <charconv>
#include <functional>
#include <limits>
#include <vector>

namespace vantrel::sim {

namespace {

constexpr long long WordMax = 0xFFFF;
// Upper limit of 1048576 for byte counts given on the command line.
constexpr long long CountMax = 1 << 20;
constexpr long long MinPixels = 16;
// One hour, the longest delay, timeout or period an option accepts.
constexpr long long MillisecondsMax = 3600 * 1000;

// Decimal, or hexadecimal with a 0x prefix.
std::optional<long long> parseNumber(std::string_view text)
{
    int base = 10;
    // from_chars doesn't accept a 0x prefix itself, so it is cut off here and selects the base:
    // "0x1F" becomes "1F" in base 16, which is 31.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    long long value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value, base);
    // The whole text has to be a number. "12ab" stops early, a lone "0x" leaves nothing to parse,
    // and a value too large for long long sets failure. A minus sign passes here and is left to
    // the caller's range check.
    if (text.empty() || failure != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Leaves target untouched unless the text is a number from min to max, both included. The bounds
// also guard the cast below, so max must fit in Target: with WordMax, 65536 is refused and not
// wrapped to 0.
template <typename Target>
bool assignNumber(std::string_view text, Target &target, long long min, long long max)
{
    const auto value = parseNumber(text);
    if (!value || *value < min || *value > max)
        return false;
    target = static_cast<Target>(*value);
    return true;
}

// min is 1 for periods and 0 for delays and timeouts, where no wait is a valid choice.
bool assignMilliseconds(std::string_view text, std::chrono::milliseconds &target, long long min)
{
    long long milliseconds = 0;
    if (!assignNumber(text, milliseconds, min, MillisecondsMax))
        return false;
    target = std::chrono::milliseconds(milliseconds);
    return true;
}

// A period of zero would leave no room on the line for anything else.
bool assignPeriod(std::string_view text, std::optional<std::chrono::milliseconds> &target)
{
    std::chrono::milliseconds period{};
    if (!assignMilliseconds(text, period, 1))
        return false;
    target = period;
    return true;
}

// "MS" holds back the first reply, "N:MS" the N-th.
bool assignLateReply(std::string_view text, std::optional<LateReply> &target)
{
    // Exchange 1 stands unless a number comes before a colon: "200" delays reply 1 by 200 ms,
    // "5:200" delays reply 5. ":200" fails, since an empty number doesn't parse.
    LateReply late{1, {}};
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        if (!assignNumber(text.substr(0, colon), late.exchange, 1,
                          std::numeric_limits<unsigned>::max()))
            return false;
        text.remove_prefix(colon + 1);
    }
    if (!assignMilliseconds(text, late.delay, 0))
        return false;
    target = late;
    return true;
}

// "bytes", "burst" or "usb:N:MS".
bool assignDelivery(std::string_view text, DeliverySettings &target)
{
    constexpr std::string_view UsbPrefix = "usb:";
    if (text == "bytes" || text == "burst") {
        // Packet size and timeout stay zero, as only the usb form sets them.
        target = {text == "bytes" ? DeliveryMode::Bytes : DeliveryMode::Burst, 0, {}};
        return true;
    }
    if (!text.starts_with(UsbPrefix))
        return false;
    text.remove_prefix(UsbPrefix.size());
    const auto colon = text.find(':');
    DeliverySettings usb{DeliveryMode::UsbPackets, 0, {}};
    // The missing colon has to be tested first: with npos, colon + 1 would wrap to 0 and the
    // timeout would be read from the start of the text. "usb:62:16" gives packets of up to 62
    // bytes and a 16 ms timeout.
    if (colon == std::string_view::npos ||
        !assignNumber(text.substr(0, colon), usb.packetBytes, 1, CountMax) ||
        !assignMilliseconds(text.substr(colon + 1), usb.packetTimeout, 0))
        return false;
    target = usb;
    return true;
}

// Answered commands count from 1.
bool assignExchange(std::string_view text, ExchangeTarget &target)
{
    unsigned exchange = 0;
    // 0 is refused because it could never match: LineLoop raises its count before it sends the
    // first reply.
    if (!assignNumber(text, exchange, 1, std::numeric_limits<unsigned>::max()))
        return false;
    target.only = exchange;
    return true;
}

// "N:" in front of a value aims a fault at the N-th answered command; without
// it the fault hits every one.
bool takeTarget(std::string_view &text, ExchangeTarget &target)
{
    const auto colon = text.find(':');
    // Clears any earlier exchange number, so that a text without a colon means every reply.
    target = {};
    if (colon == std::string_view::npos)
        return true;
    if (!assignExchange(text.substr(0, colon), target))
        return false;
    // Leaves only the value for the caller to parse: "3:00FF" becomes "00FF" with target 3.
    text.remove_prefix(colon + 1);
    return true;
}

// Hex pairs, with or without spaces between them: "00AA 0002".
bool assignHexBytes(std::string_view text, std::vector<Byte> &target)
{
    std::vector<Byte> bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // The last pair may be short, so its end is held inside the text. "0AA" yields 0A, then a
        // lone "A" that converts only one digit and is refused below.
        const char *pairEnd = text.data() + std::min(i + 2, text.size());
        Byte value = 0;
        const auto [stop, failure] = std::from_chars(text.data() + i, pairEnd, value, 16);
        // Both characters must be digits, so a space inside a pair, as in "0 0A", fails too.
        if (failure != std::errc() || stop != text.data() + i + 2)
            return false;
        bytes.push_back(value);
        i += 2;
    }
    // An empty text, or one of spaces alone, names no bytes and is refused.
    if (bytes.empty() || bytes.size() > std::size_t(CountMax))
        return false;
    target = std::move(bytes);
    return true;
}

bool assignPrefix(std::string_view text, std::optional<ReplyPrefix> &target)
{
    ReplyPrefix prefix;
    // takeTarget has to run first, because it strips the "N:" that the hex parser would reject.
    if (!takeTarget(text, prefix.target) || !assignHexBytes(text, prefix.bytes))
        return false;
    target = std::move(prefix);
    return true;
}

bool assignCutReply(std::string_view text, std::optional<CutReply> &target)
{
    CutReply cut{};
    // At least one byte is kept. The length of the reply isn't known here, so replyOnTheLine
    // limits a larger count to it.
    if (!takeTarget(text, cut.target) || !assignNumber(text, cut.keptBytes, 1, CountMax))
        return false;
    target = cut;
    return true;
}

// Nothing for every reply, "N" for the N-th.
bool assignDuplicate(std::string_view text, std::optional<ExchangeTarget> &target)
{
    ExchangeTarget duplicate;
    // Without a value the text is empty and duplicate keeps no exchange number, which
    // ExchangeTarget::hits takes as a match for each reply.
    if (!text.empty() && !assignExchange(text, duplicate))
        return false;
    target = duplicate;
    return true;
}

// "W,W,...": at most a video line of words.
bool assignWords(std::string_view text, std::vector<Word> &target, std::size_t most)
{
    std::vector<Word> words;
    for (;;) {
        const auto comma = text.find(',');
        Word word = 0;
        // The size is tested before the append, so a word beyond the limit fails the whole list.
        // Without a comma, substr takes the rest of the text. A trailing comma leaves an empty
        // word that doesn't parse, so "1,2," is refused.
        if (words.size() == most || !assignNumber(text.substr(0, comma), word, 0, WordMax))
            return false;
        words.push_back(word);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    target = std::move(words);
    return true;
}

struct Parsing
{
    Options options;
    // Empty until --pixels is given, so that parseOptions can tell an explicit count from one to
    // be derived from the sensor type.
    std::optional<Word> pixels;
};

// Tells parseOptions whether an option may have a value and whether the next argument can supply
// it.
enum class Takes {
    Nothing,
    Value,
    // The next argument, unless it starts with '-'; apply() gets an empty value without it.
    OptionalValue,
};

// One row of the option table. apply stores the value in Parsing and returns false when the text
// is not acceptable; an option that takes no value gets an empty text, which it ignores.
struct OptionRule
{
    std::string_view name;
    Takes takes;
    std::function<bool(Parsing &, std::string_view)> apply;
};

// Keeps "not given" apart from zero. --hangup-after 0, for example, sets a limit that LineLoop has
// already reached before its first answer.
template <typename Target>
bool assignOptional(std::string_view text, std::optional<Target> &target, long long max)
{
    Target value{};
    if (!assignNumber(text, value, 0, max))
        return false;
    target = value;
    return true;
}

const std::vector<OptionRule> &optionRules()
{
    using P = Parsing &;
    using Value = std::string_view;
    // Built once, on the first call, and kept until the program ends, so the pointers that
    // findRule returns stay valid.
    static const std::vector<OptionRule> rules{
        {"--type", Takes::Value,
         [](P p, Value v) { return assignNumber(v, p.options.hardware.sensorType, 0, WordMax); }},
        {"--pixels", Takes::Value,
         [](P p, Value v) { return assignOptional(v, p.pixels, WordMax); }},
        {"--optics", Takes::Value,
         [](P p, Value v) { return assignNumber(v, p.options.hardware.optics, 0, WordMax); }},
        {"--board", Takes::Value,
         [](P p, Value v) { return assignNumber(v, p.options.hardware.board, 0, WordMax); }},
        {"--firmware", Takes::Value,
         [](P p, Value v) {
             // Any text is accepted, including the empty one from "--firmware=".
             p.options.hardware.firmware = v;
             return true;
         }},
        {"--video-start", Takes::Value,
         [](P p, Value v) { return assignWords(v, p.options.hardware.videoStart, VideoSamples); }},
        {"--version-bytes", Takes::Value,
         [](P p, Value v) {
             return assignNumber(v, p.options.hardware.versionBytes, 0, CountMax);
         }},
        {"--unpaced", Takes::Nothing,
         [](P p, Value) {
             p.options.loop.paced = false;
             return true;
         }},
        {"--deliver", Takes::Value,
         [](P p, Value v) { return assignDelivery(v, p.options.loop.delivery); }},
        {"--silent", Takes::Nothing,
         [](P p, Value) {
             p.options.loop.silent = true;
             return true;
         }},
        {"--echo-sync", Takes::Value,
         [](P p, Value v) { return assignOptional(v, p.options.loop.faults.echoSync, WordMax); }},
        {"--hw-order", Takes::Value,
         [](P p, Value v) {
             return assignOptional(v, p.options.loop.faults.hardwareOrder, WordMax);
         }},
        {"--extra", Takes::Value,
         [](P p, Value v) {
             return assignNumber(v, p.options.loop.faults.extraBytes, 0, CountMax);
         }},
        {"--short-blocks", Takes::Value,
         [](P p, Value v) {
             return assignOptional(v, p.options.loop.faults.rawBlockLimit, CountMax);
         }},
        {"--delay", Takes::Value,
         [](P p, Value v) { return assignMilliseconds(v, p.options.loop.delay, 0); }},
        {"--late-reply", Takes::Value,
         [](P p, Value v) { return assignLateReply(v, p.options.loop.lateReply); }},
        {"--prefix", Takes::Value,
         [](P p, Value v) { return assignPrefix(v, p.options.loop.lineFaults.prefix); }},
        {"--cut-reply", Takes::Value,
         [](P p, Value v) { return assignCutReply(v, p.options.loop.lineFaults.cut); }},
        {"--duplicate", Takes::OptionalValue,
         [](P p, Value v) { return assignDuplicate(v, p.options.loop.lineFaults.duplicate); }},
        {"--local-echo", Takes::Nothing,
         [](P p, Value) {
             p.options.loop.localEcho = true;
             return true;
         }},
        {"--unsolicited", Takes::Value,
         [](P p, Value v) { return assignPeriod(v, p.options.loop.chatter.unsolicitedEvery); }},
        {"--noise", Takes::Value,
         [](P p, Value v) { return assignPeriod(v, p.options.loop.chatter.noiseEvery); }},
        {"--sync-noise", Takes::Value,
         [](P p, Value v) { return assignPeriod(v, p.options.loop.chatter.syncNoiseEvery); }},
        {"--hangup-after", Takes::Value,
         [](P p, Value v) {
             return assignOptional(v, p.options.loop.hangupAfter,
                                   std::numeric_limits<unsigned>::max());
         }},
        {"--trace", Takes::Value,
         [](P p, Value v) {
             p.options.tracePath = v;
             // An empty path fails the parse although it has been stored by then; parseOptions
             // returns no options in that case.
             return !v.empty();
         }},
        {"--reply-trace", Takes::Value,
         [](P p, Value v) {
             p.options.replyTracePath = v;
             return !v.empty();
         }},
        {"--misstore", Takes::Nothing,
         [](P p, Value) {
             p.options.hardware.misstores = true;
             return true;
         }},
        {"--link", Takes::Value,
         [](P p, Value v) {
             p.options.linkPath = v;
             return !v.empty();
         }},
        {"--help", Takes::Nothing,
         [](P p, Value) {
             // Only sets a flag: the arguments after it are still parsed, and an error in them
             // still makes parseOptions fail.
             p.options.showHelp = true;
             return true;
         }},
    };
    return rules;
}

// Names match exactly, so an abbreviation such as --pix is unknown. The result points into the
// static table; null means there is no such option.
const OptionRule *findRule(std::string_view name)
{
    for (const OptionRule &rule : optionRules()) {
        if (rule.name == name)
            return &rule;
    }
    return nullptr;
}

} // namespace

std::optional<Options> parseOptions(std::span<char *const> arguments, std::string &error)
{
    Parsing parsing;
    // An option given twice is applied twice and the later value replaces the earlier one:
    // "--delay 5 --delay 9" leaves 9.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string_view> inlineValue;
        // Split at the first equals sign, so a value may contain more of them: "--firmware=A=B"
        // has the value "A=B".
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }

        const OptionRule *rule = findRule(name);
        if (!rule) {
            error = "unknown option " + std::string(arguments[i]);
            return std::nullopt;
        }
        std::optional<std::string_view> value = inlineValue;
        // "--silent=1" ends here, while in "--silent 1" the 1 is read as an option of its own and
        // is unknown.
        if (rule->takes == Takes::Nothing && value) {
            error = std::string(name) + " takes no value";
            return std::nullopt;
        }
        // A required value may start with '-', so "--firmware -x" takes "-x". An optional one may
        // not: in "--duplicate --silent" the second word stays an option. Index 0 exists even in
        // an empty argument, where it holds the terminating zero.
        const bool nextIsValue =
            i + 1 < arguments.size() && (rule->takes == Takes::Value || arguments[i + 1][0] != '-');
        // The increment makes the loop skip the argument used as a value. An inline value wins and
        // leaves the next argument to be read as an option.
        if (rule->takes != Takes::Nothing && !value && nextIsValue)
            value = arguments[++i];
        if (rule->takes == Takes::Value && !value) {
            error = std::string(name) + " needs a value";
            return std::nullopt;
        }
        // apply() takes a missing optional value as an empty one, so an empty one
        // given is not a value.
        const bool emptyGiven = rule->takes == Takes::OptionalValue && value && value->empty();
        if (emptyGiven || !rule->apply(parsing, value.value_or(""))) {
            error = "bad value for " + std::string(name) + ": " + std::string(value.value_or(""));
            return std::nullopt;
        }
    }

    // Checked after the loop, as --deliver may come before or after --unpaced.
    const LoopSettings &loop = parsing.options.loop;
    if (!loop.paced && loop.delivery.mode != DeliveryMode::Bytes) {
        error = "--unpaced writes every reply at once: it takes no --deliver but bytes";
        return std::nullopt;
    }

    HardwareProfile &hardware = parsing.options.hardware;
    // An explicit count wins over the type's: --type 101 alone gives 256 pixels, with --pixels 600
    // it gives 600.
    hardware.pixels = parsing.pixels.value_or(pixelsForSensorType(hardware.sensorType));
    // The rule for --pixels accepts 0 to 65535, so the lower limit is enforced here. The counts
    // from pixelsForSensorType all lie above it.
    if (hardware.pixels < MinPixels) {
        error = "--pixels must be at least " + std::to_string(MinPixels);
        return std::nullopt;
    }
    return parsing.options;
}

// The defaults and sizes in this text are written out by hand and have to follow HardwareProfile
// and the frame constants. The 18.75 ms, for example, is RetryPause: 36 bytes of 520833 ns each,
// rounded.
const char *usageText()
{
    return R"(Usage: vantrel-sim [options]
Plays a VANTREL CCD-line sensor on a pseudo-terminal. Prints the slave path
(e.g. /dev/pts/7) as the first line on stdout, then answers until terminated.
Numbers are decimal or hexadecimal with a 0x prefix.

Hardware:
  --type N            sensor type (default 1)
  --pixels N          pixel count (default: from the type, 1024 if unknown)
  --optics N          optics code (default 30)
  --board N           board type (default 100)
  --firmware TEXT     firmware text (default "VANTREL-SIM V2.3")
  --video-start W,... the video line starts with these samples
  --misstore          store every parameter set sent with its first word one
                      higher

Line:
  --unpaced           answer at once instead of at 19200 baud; not with
                      --deliver burst or usb
  --deliver MODE      how the bytes on the line reach the program: bytes (each
                      as it arrives, the default), burst (each reply, block or
                      chatter piece in one write once its last byte has
                      arrived) or usb:N:MS (packets of up to N arrived bytes,
                      written when N are waiting or MS milliseconds after the
                      first of them arrived)
  --link PATH         symbolic link PATH -> slave path, removed on exit
  --trace FILE        log every received command frame as hex, one per line
  --reply-trace FILE  log every reply the sensor gives as hex, one per line

Faults:
  --silent            never answer
  --echo-sync WORD    sync word of the echo reply (normally 0x00AA)
  --hw-order WORD     order word of the hardware reply (normally 10)
  --extra N           append N bytes 0xEE to every reply
  --short-blocks N    cut raw blocks (firmware text, video) to N bytes
  --delay MS          wait MS milliseconds before every reply
  --late-reply [N:]MS hold back only the N-th answered command's reply (default
                      the first) by another MS milliseconds
  --prefix [N:]HEX    send these bytes (hex pairs, spaces allowed) right before
                      the reply to the N-th answered command, or before every
                      reply without N:
  --cut-reply [N:]K   send the reply to the N-th answered command, or every
                      reply without N:, cut after K bytes, then after one frame
                      time (18.75 ms) once more whole
  --duplicate [N]     send the reply to the N-th answered command, or every
                      reply without N, twice, back to back
  --local-echo        send every received command frame back as it crosses the
                      line, ahead of its reply, as an adapter with local echo
  --unsolicited MS    every MS milliseconds on a free line, send the last
                      measurement frame (order 8) again, unasked
  --noise MS          every MS milliseconds on a free line, send 4..40 bytes of
                      garbage that never contain 0xAA
  --sync-noise MS     like --noise, but each burst starts with a reply header
                      00 AA 00 <order of the last command answered, 8 before any>
  --hangup-after N    close the line after answering N commands
  --version-bytes N   send N bytes of firmware text instead of 72

  --help              show this text
)";
}

} // namespace vantrel::sim
