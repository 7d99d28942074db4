/*
 * Helpers behind the TVMidi fixture. SetUp and TearDown clear the entries that every TVMidi
 * shares. Add, Delete and Clear change those entries and the fixture's own record of their texts
 * in step. WriteChecked writes a .mid file next to a JSON sidecar of that record, names both after
 * the running test, and returns the file's bytes. NoteTrackEvents checks a written file's frame
 * and then cuts the note track's events out of it.
 */
#include "tests/components/Vmidi/WrittenFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Parameterized names contain '/', as in the suite "Mends/BadEntry"; replacing it with '_' keeps
// each file directly in its folder instead of making subfolders.
std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The entries are shared by every instance, so without this a previous test's entries would still
// be there.
void MidiTest::SetUp() {
    midi.ClearNotes();
    fs::create_directories(VMIDI_WRITTEN_DIR);
    fs::create_directories(VMIDI_SCRATCH_DIR);
}

void MidiTest::TearDown() { midi.ClearNotes(); }

void MidiTest::Add(const std::string& notes, const std::string& code, const std::string& velocity) {
    midi.AddNote(notes, code, velocity);
    added_.push_back({notes, code, velocity});
}

void MidiTest::Delete(int index) {
    midi.DeleteNote(index);
    // DeleteNote throws on a bad index before this line runs, so the record is left as it was and
    // stays equal to the entries.
    added_.erase(added_.begin() + index);
}

void MidiTest::Clear() {
    midi.ClearNotes();
    added_.clear();
}

Bytes MidiTest::WriteChecked(const std::string& suffix) {
    const std::string base = std::string(VMIDI_WRITTEN_DIR) + "/" + TestName() + suffix;
    midi.WriteMidiFile(base + ".mid");
    // The sidecar is written only after the .mid file; if WriteMidiFile throws, neither the
    // sidecar nor the returned bytes exist.
    std::ofstream sidecar(base + ".json");
    sidecar << "{\"exact\": " << (midi.ExactLengths ? "true" : "false") << ", \"entries\": [";
    for (size_t i = 0; i < added_.size(); ++i)
        sidecar << (i ? ", " : "") << "[" << JsonText(added_[i].notes) << ", " << JsonText(added_[i].code) << ", "
                << JsonText(added_[i].velocity) << "]";
    sidecar << "]}\n";
    return ReadBytes(base + ".mid");
}

std::string MidiTest::ScratchPath(const std::string& name) const {
    return std::string(VMIDI_SCRATCH_DIR) + "/" + TestName() + "." + name;
}

Bytes NoteTrackEvents(const Bytes& file) {
    constexpr size_t kTrack2 = 41;
    constexpr size_t kTrack3Size = 17;
    // 70 bytes is the size of a file with no entries. A shorter file fails here and returns
    // nothing, so the indexing below stays inside the file.
    EXPECT_GE(file.size(), kTrack2 + 8 + 4 + kTrack3Size);
    if (file.size() < kTrack2 + 8 + 4 + kTrack3Size) return {};
    EXPECT_EQ(Bytes(file.begin() + kTrack2, file.begin() + kTrack2 + 4), (Bytes{'M', 'T', 'r', 'k'}));
    // The four-byte big-endian length that follows the chunk name at bytes 41 to 44.
    const size_t length = (size_t(file[45]) << 24) | (size_t(file[46]) << 16) | (size_t(file[47]) << 8) | file[48];
    EXPECT_EQ(length, file.size() - kTrack2 - 8 - kTrack3Size) << "length field differs from the bytes that follow";
    const auto end = file.end() - kTrack3Size;
    EXPECT_EQ(Bytes(end - 4, end), (Bytes{0x00, 0xFF, 0x2F, 0x00}));
    return Bytes(file.begin() + kTrack2 + 8, end - 4);
}
