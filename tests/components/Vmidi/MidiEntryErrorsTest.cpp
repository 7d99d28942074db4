// Entries and files that cannot be written: the error comes before the file
// is touched, names the entry or the path, and leaves no half file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/components/Vmidi/WrittenFiles.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the text byte for byte. The temporary stream closes at the end of the
// statement, so the file is complete before anything tries to write over it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Turns one WriteMidiFile call into text: the expected Error's message, "wrong exception type: "
// followed by another exception's text, or "no error". A single string comparison then tells the
// three apart.
template <typename Error>
std::string MessageOf(TVMidi& midi, const std::string& path) {
    try {
        midi.WriteMidiFile(path);
    } catch (const Error& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return std::string("wrong exception type: ") + e.what();
    }
    return "no error";
}

}  // namespace

struct BadEntryCase {
    const char* name;
    const char* notes;
    const char* code;
    const char* velocity;
    bool conversionError;  // the strict velocity conversion's own error type
    const char* message;
};

// Shown by name in test listings.
void PrintTo(const BadEntryCase& c, std::ostream* os) { *os << c.name; }

class BadEntry : public MidiTest, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(BadEntry, RaisesNamingTheEntryAndLeavesTheFileAlone) {
    const BadEntryCase& c = GetParam();
    const std::string path = ScratchPath("mid");
    // If the path had been opened for writing before the refusal, these contents would be gone.
    WriteText(path, "previous contents");
    // A sound entry comes first, so the bad one sits at index 1, which is the number every
    // expected message names.
    midi.AddNote("60", "4", "100");
    midi.AddNote(c.notes, c.code, c.velocity);
    // AddNote accepts even the bad texts without throwing; the refusal comes from WriteMidiFile.
    // It is EConvertError for velocities that are not integers and EMidiEntryError for every other
    // case.
    const std::string message =
        c.conversionError ? MessageOf<EConvertError>(midi, path) : MessageOf<EMidiEntryError>(midi, path);
    EXPECT_EQ(message, c.message);
    const Bytes after = ReadBytes(path);
    EXPECT_EQ(std::string(after.begin(), after.end()), "previous contents");
}

// 316 is 256 plus 60, so cut to one byte it would read as a valid note; the case requires the
// range error instead. A trailing comma is refused here, even though ExtractNotes drops the empty
// piece after it.
INSTANTIATE_TEST_SUITE_P(
    Mends, BadEntry,
    ::testing::Values(
        BadEntryCase{"UnknownCode", "60", "3", "100", false, "MIDI entry 1: \"3\" is not a length code"},
        BadEntryCase{"CodesAreCaseSensitive", "60", "t4", "100", false, "MIDI entry 1: \"t4\" is not a length code"},
        BadEntryCase{"NoteAbove127", "60,128", "4", "100", false, "MIDI entry 1: note \"128\" is outside 0 to 127"},
        BadEntryCase{"NegativeNote", "-1", "4", "100", false, "MIDI entry 1: note \"-1\" is outside 0 to 127"},
        BadEntryCase{"NoteThatWouldWrap", "316", "4", "100", false, "MIDI entry 1: note \"316\" is outside 0 to 127"},
        BadEntryCase{"VelocityAbove127", "60", "4", "128", false, "MIDI entry 1: velocity \"128\" is outside 0 to 127"},
        BadEntryCase{"NegativeVelocity", "60", "4", "-1", false, "MIDI entry 1: velocity \"-1\" is outside 0 to 127"},
        BadEntryCase{"EmptyChord", "", "4", "100", false, "MIDI entry 1: the chord has no notes"},
        BadEntryCase{"TrailingComma", "60,64,", "4", "100", false,
                     "MIDI entry 1: the chord \"60,64,\" ends in a comma"},
        BadEntryCase{"VelocityNotAnInteger", "60", "4", "loud", true,
                     "MIDI entry 1: 'loud' is not a valid integer value"},
        BadEntryCase{"VelocityWithTrailingText", "60", "4", "100x", true,
                     "MIDI entry 1: '100x' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder does not exist, so the file cannot be created. The message must quote the path, and
// nothing may be left at it; a folder standing at the path is refused the same way.
TEST_F(MidiTest, FileThatCannotBeCreatedRaisesNamingThePath) {
    Add("60", "4", "100");
    const std::string path = ScratchPath("missing-folder") + "/song.mid";
    const std::string message = MessageOf<EFCreateError>(midi, path);
    EXPECT_NE(message.find("Cannot create file \"" + path + "\""), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(path));
    // A folder in place of the file.
    fs::create_directories(ScratchPath("folder"));
    EXPECT_NE(MessageOf<EFCreateError>(midi, ScratchPath("folder")).find(ScratchPath("folder")), std::string::npos);
}

// Opening /dev/full succeeds but writes to it fail, so this reaches the write error. Afterwards
// the device must still be a character file, not removed the way a partly written file is.
TEST_F(MidiTest, WriteThatDoesNotCompleteRaisesAndLeavesADeviceInPlace) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Add("60", "4", "100");
    EXPECT_NE(MessageOf<EWriteError>(midi, "/dev/full").find("Cannot write file \"/dev/full\""), std::string::npos);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A file size limit makes the write stop part way, as a full disk would.
TEST_F(MidiTest, WriteThatStopsPartWayLeavesNoHalfFile) {
    // Each three-note entry takes 8 × 3 + 1 = 25 event bytes, so 40 of them make 1000, far past
    // the 200-byte limit set below.
    for (int i = 0; i < 40; ++i) Add("60,64,67", "4", "100");
    const std::string path = ScratchPath("mid");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 200;
    // Past the limit the process would receive SIGXFSZ, which ends it by default; with the signal
    // ignored, the write returns an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = MessageOf<EWriteError>(midi, path);
    // Restored straight after the call, so nothing else this process writes is cut off at 200
    // bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(message.find("Cannot write file \"" + path + "\""), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(path));
}

// The first call's entry has two notes, 8 × 2 + 1 = 17 bytes, which is everything the stream
// holds, so the refused second call wrote nothing.
TEST_F(MidiTest, NoteOnEventWritesOneEntryToAStream) {
    midi.ExactLengths = true;
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    midi.NoteOnEvent(stream, "P16", "60,64", "7");
    EXPECT_THROW(midi.NoteOnEvent(stream, "P16", "60,200", "7"), EMidiEntryError);
    std::rewind(stream);
    Bytes got(32);
    got.resize(std::fread(got.data(), 1, got.size(), stream));
    std::fclose(stream);
    EXPECT_EQ(got, (Bytes{0x00, 0x90, 0x3C, 0x07, 0x00, 0x90, 0x40, 0x07, 0x82, 0x20, 0x80, 0x3C, 0x07, 0x00, 0x80,
                          0x40, 0x07}));
    // Nothing is written through a missing stream.
    EXPECT_THROW(midi.NoteOnEvent(nullptr, "4", "60", "100"), EWriteError);
}
