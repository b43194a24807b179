// The piece, bar by bar. A bar is 32 rows of sixteenth notes (two measures of 4/4 at 160 BPM,
// three seconds). Each bar of the plan names its chord and which layers play how loudly; the
// score is written on one long row line (so echoes and ties may cross bars) and then cut into
// patterns, identical bars sharing one pattern.
#include "tools/musicgen/composition.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "tools/musicgen/instruments.h"

namespace musicgen {

namespace {

enum Channel {
    kKickCh, kSnareCh, kHatCh, kCrashCh, kBassCh, kPad1Ch, kPad2Ch, kPad3Ch, kPluckCh, kLeadCh, kEchoCh, kBellCh,
    kChannels
};

// Stereo positions; FT2 resets a channel's panning to the sample's whenever an instrument is
// given, so the position goes with every note (effect 8, set panning).
constexpr int kPanOf[kChannels] = {128, 128, 152, 110, 128, 64, 128, 192, 88, 116, 176, 150};
constexpr std::uint8_t kSetPanning = 0x8;
constexpr std::uint8_t kSetTempo = 0xF;  // Fxx with xx >= 0x20 sets BPM

constexpr std::uint8_t Volume(int v) { return static_cast<std::uint8_t>(0x10 + v); }

class Score {
public:
    explicit Score(int rows) : rows(rows), cells(static_cast<std::size_t>(rows) * kChannels) {}

    void Note(int row, Channel channel, int midi, Instrument instrument, int volume) {
        if (row >= rows) return;
        XmCell& cell = At(row, channel);
        cell.note = static_cast<std::uint8_t>(midi - 11);  // MIDI 60 is XM's C-4 (49)
        cell.instrument = instrument;
        cell.volume = Volume(std::clamp(volume, 0, 64));
        if (cell.effect == 0) cell.effect = kSetPanning, cell.param = static_cast<std::uint8_t>(kPanOf[channel]);
    }
    void Off(int row, Channel channel) {
        if (row < rows && At(row, channel).note == kNoNote) At(row, channel).note = kKeyOff;
    }
    void Tempo(int row, int bpm) {
        XmCell& cell = At(row, kKickCh);
        cell.effect = kSetTempo, cell.param = static_cast<std::uint8_t>(bpm);
    }
    XmCell& At(int row, int channel) { return cells.at(static_cast<std::size_t>(row) * kChannels + channel); }

    int rows;
    std::vector<XmCell> cells;
};

// A chord by name ("Am", "F#", "Esus4"): root pitch class and the intervals of its tones.
struct Chord {
    int root = 0;
    std::vector<int> tones;
};

Chord ParseChord(const std::string& name) {
    static const std::map<char, int> kLetters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    Chord chord;
    chord.root = kLetters.at(name.at(0));
    std::string rest = name.substr(1);
    if (!rest.empty() && rest[0] == '#') chord.root = (chord.root + 1) % 12, rest = rest.substr(1);
    if (rest == "m") chord.tones = {0, 3, 7};
    else if (rest == "sus4") chord.tones = {0, 5, 7};
    else if (rest.empty()) chord.tones = {0, 4, 7};
    else throw std::invalid_argument("unknown chord " + name);
    return chord;
}

// The lowest MIDI note of the chord's root at or above `floor`.
int RootFrom(const Chord& chord, int floor) { return floor + ((chord.root - floor) % 12 + 12) % 12; }

int ParsePitch(const std::string& name) {
    Chord letter = ParseChord(name.substr(0, name.size() - 1));
    int octave = name.back() - '0';
    return 12 * (octave + 1) + letter.root;
}

// Per bar: chords (one, or two split at the half bar), and how each layer plays. Rhythm lines
// hold one character per row: '.' nothing, '1'-'9' a hit at that volume step, and for the
// bass 'R' root, 'O' octave, 'F' fifth, '-' release.
struct BarPlan {
    std::string chords;
    int pad = 0;
    int pluck = 0;
    std::string arp = "01234321";  // order of the chord tones: root, third, fifth, octave, tenth
    int arpRows = 1;               // rows from one arpeggio note to the next: 1 sixteenths, 2 eighths
    std::string bass = {};
    int bassVolume = 40;
    std::string kick = {}, snare = {}, hat = {};
    int crash = 0;
    std::string lead = {};  // "A4:6 C5:2 -:8": pitch or rest, and length in rows
    std::string bell = {};
};

// Drum lines, two measures each.
const std::string kBoomKick = "8...............................";
const std::string kOffHats = "..3...3...3...3...3...3...3...3.";
const std::string kHalfKick = "9.........6.....9.........6...5.";
const std::string kHalfSnare = "........8...............8.......";
const std::string kHalfHats = "4.2.4.2.4.2.4.2.4.2.4.2.4.2.4.2.";
const std::string kRollSnare = "........6.......3.3.4.4.55667789";
const std::string kDriveKick = "9...8...9...8...9...8...9...8.6.";
const std::string kDriveSnare = "....8.......8.......8.......8...";
const std::string kDriveHats = "32c232c232c232c232c232c232c23242";
const std::string kFillKick = "9...8...9...8...9...8...8.......";
const std::string kFillSnare = "....8.......8.......8...5.5.6678";
const std::string kSoftHats = "..2...2...2...2...2...2...2...3.";
// Bass lines.
const std::string kLongBass = "R...............R.......O.......";
const std::string kPulseBass = "R.....R...R.O...R.....R...R.F.O.";
const std::string kDriveBass = "R.R.O.R.R.R.O.RFR.R.O.R.R.R.O.F.";

// First part, 2-44 s, A minor: pad and a soft arpeggio; a low boom on every downbeat with the
// fireworks' bursts; then bass and hats, then drums and the tune; a roll into 44 s.
void PlanFlight(std::vector<BarPlan>& bars) {
    auto add = [&bars](BarPlan plan) { bars.push_back(std::move(plan)); };
    const char* const firstRound[] = {"Am", "F", "C", "G"};
    for (int i = 0; i < 4; ++i) {
        BarPlan p{.chords = firstRound[i], .pad = 18, .pluck = 10 + 3 * i, .arpRows = 2};
        if (i > 0) p.kick = kBoomKick;
        if (i == 0) p.bell = "A5:16 E5:16";
        add(p);
    }
    const char* const secondRound[] = {"Am", "F", "C", "Em"};
    for (int i = 0; i < 4; ++i) {
        BarPlan p{.chords = secondRound[i], .pad = 20, .pluck = 22, .arp = i % 2 ? "02130243" : "01234321",
                  .bass = kLongBass, .bassVolume = 38};
        p.kick = kBoomKick, p.hat = kOffHats;
        add(p);
    }
    const char* const tuneA[] = {"A4:6 C5:2 E5:8 D5:4 C5:4 B4:4 C5:4", "A4:12 -:4 F4:4 A4:4 C5:4 D5:4",
                                 "E5:6 D5:2 C5:8 G4:8 C5:4 D5:4", "D5:12 B4:4 G4:8 -:8"};
    for (int i = 0; i < 4; ++i) {
        BarPlan p{.chords = firstRound[i], .pad = 18, .pluck = 18, .bass = kPulseBass, .bassVolume = 48,
                  .kick = kHalfKick, .snare = kHalfSnare, .hat = kHalfHats};
        p.crash = i == 0 ? 34 : 0;
        p.lead = tuneA[i];
        add(p);
    }
    {
        BarPlan p{.chords = "F/G", .pad = 20, .pluck = 22, .arp = "02130243", .bass = kPulseBass, .bassVolume = 44,
                  .kick = kHalfKick, .snare = kHalfSnare, .hat = kHalfHats};
        p.lead = "C5:8 A4:8 D5:8 B4:8";
        add(p);
        BarPlan q{.chords = "Esus4/E", .pad = 22, .pluck = 24, .bass = "R.......R.......R.R.R.R.RRRRRRRR",
                  .bassVolume = 44,
                  .kick = kHalfKick.substr(0, 16) + "8.......8.......", .snare = kRollSnare, .hat = kHalfHats};
        q.lead = "E5:16 G#4:8 B4:8";
        add(q);
    }
}

// Second part, 44-98 s, up a tone to B minor for the starfield: four to the floor, the full
// tune, its answer, a breakdown, the last chorus.
void PlanStarfield(std::vector<BarPlan>& bars) {
    auto add = [&bars](BarPlan plan) { bars.push_back(std::move(plan)); };
    const char* const lift[] = {"Bm", "G", "D", "A"};
    const char* const tuneB[] = {"F#5:4 F#5:2 E5:2 D5:4 C#5:4 B4:6 C#5:2 D5:8", "B4:4 D5:4 G5:8 F#5:4 E5:4 D5:8",
                                 "A5:8 F#5:4 D5:4 E5:6 F#5:2 A5:8", "E5:12 C#5:4 A4:8 -:8"};
    const char* const tuneC[] = {"D5:4 F#5:4 B5:8 A5:4 F#5:4 D5:8", "G5:6 F#5:2 E5:8 D5:4 B4:4 D5:8",
                                 "F#5:4 A5:4 F#5:4 D5:4 E5:8 C#5:8", "E5:16 -:4 C#5:4 E5:4 A5:4"};
    for (const char* const* tune : {tuneB, tuneC}) {
        for (int i = 0; i < 4; ++i) {
            BarPlan p{.chords = lift[i], .pad = 20, .pluck = 16, .arp = "02130243", .bass = kDriveBass,
                      .bassVolume = 52,
                      .kick = kDriveKick, .snare = kDriveSnare, .hat = kDriveHats};
            if (i == 3) p.kick = kFillKick, p.snare = kFillSnare;
            p.crash = i == 0 ? 40 : 0;
            p.lead = tune[i];
            add(p);
        }
    }
    const char* const breakdown[] = {"Em", "G", "D", "F#"};
    const char* const bellTune[] = {"B5:16 G5:16", "D6:16 B5:16", "A5:16 F#5:16", "A#5:16 C#6:16"};
    for (int i = 0; i < 4; ++i) {
        BarPlan p{.chords = breakdown[i], .pad = 14, .pluck = 16, .arpRows = 2, .bass = kLongBass, .bassVolume = 28,
                  .kick = kBoomKick, .hat = kSoftHats};
        if (i == 3) p.snare = kRollSnare, p.kick = kHalfKick;
        p.bell = bellTune[i];
        add(p);
    }
    const char* const lastChorus[] = {"Bm", "G", "D", "A", "Em", "F#"};
    const char* const tuneD[] = {tuneB[0], tuneB[1], tuneB[2], "E5:8 C#5:4 E5:4 A5:8 G5:4 F#5:4",
                                 "G5:8 F#5:4 E5:4 B4:8 E5:8", "F#5:12 F5:4 C#5:8 -:8"};
    for (int i = 0; i < 6; ++i) {
        BarPlan p{.chords = lastChorus[i], .pad = 22, .pluck = 18, .arp = i % 2 ? "02130243" : "01234321",
                  .bass = kDriveBass, .bassVolume = 52, .kick = kDriveKick, .snare = kDriveSnare, .hat = kDriveHats};
        if (i == 5) p.kick = kFillKick, p.snare = kFillSnare;
        p.crash = i % 4 == 0 ? 40 : 0;
        p.lead = tuneD[i];
        add(p);
    }
}

// The close, 98-113 s: G and A lead to F#, which resolves on B major at 107 s and rings out.
void PlanClose(std::vector<BarPlan>& bars) {
    auto add = [&bars](BarPlan plan) { bars.push_back(std::move(plan)); };
    const char* const close[] = {"G", "A", "F#"};
    const char* const closeTune[] = {"D5:8 E5:8 F#5:8 G5:8", "A5:8 G5:4 F#5:4 E5:8 C#5:8", "F#5:16 A#5:8 C#6:8"};
    for (int i = 0; i < 3; ++i) {
        BarPlan p{.chords = close[i], .pad = 22, .pluck = 16, .bass = kPulseBass, .bassVolume = 50, .kick = kHalfKick,
                  .snare = kHalfSnare, .hat = kHalfHats};
        if (i == 2) p.kick = kFillKick, p.snare = kFillSnare;
        p.lead = closeTune[i];
        add(p);
    }
    BarPlan resolve{.chords = "B", .pad = 24, .pluck = 14, .bass = "R", .bassVolume = 46, .kick = "9", .crash = 44};
    resolve.lead = "B5:32";
    resolve.bell = "D#5:8 F#5:8 B5:16";
    add(resolve);
    BarPlan tail{.chords = "B", .pad = 18};
    tail.bell = "B4:32";
    add(tail);
}

std::vector<BarPlan> PlanBars() {
    std::vector<BarPlan> bars;
    PlanFlight(bars);
    PlanStarfield(bars);
    PlanClose(bars);
    return bars;
}

// Drum samples sound at their own pitch on C-4. On the hat line a letter 'a'-'i' is an open hat
// at volume step 1-9; sharing the channel, the next closed hat cuts it short, as on a kit.
void WriteDrums(Score& score, int start, const BarPlan& bar) {
    const auto lines = {std::tuple{&bar.kick, kKickCh, kKick}, std::tuple{&bar.snare, kSnareCh, kSnare},
                        std::tuple{&bar.hat, kHatCh, kHat}};
    for (auto [line, channel, instrument] : lines) {
        for (std::size_t i = 0; i < line->size() && i < static_cast<std::size_t>(kRowsPerBar); ++i) {
            char c = (*line)[i];
            int row = start + static_cast<int>(i);
            if (c >= '1' && c <= '9') score.Note(row, channel, 60, instrument, (c - '0') * 7);
            if (c >= 'a' && c <= 'i') score.Note(row, channel, 60, kOpenHat, (c - 'a' + 1) * 7);
        }
    }
    if (bar.crash) score.Note(start, kCrashCh, 60, kCrash, bar.crash);
}

void WriteMelody(Score& score, int start, const std::string& tune, Channel channel, Instrument instrument, int volume) {
    std::istringstream tokens(tune);
    std::string token;
    int row = start;
    while (tokens >> token) {
        std::size_t colon = token.find(':');
        std::string pitch = token.substr(0, colon);
        if (pitch == "-") score.Off(row, channel);
        else score.Note(row, channel, ParsePitch(pitch), instrument, volume);
        row += std::stoi(token.substr(colon + 1));
    }
}

// Pad voices hold across bars while their note stays; they re-sound only on a new note.
void WritePad(Score& score, int start, const Chord& chord, int volume, int previous[3]) {
    const Channel voices[3] = {kPad1Ch, kPad2Ch, kPad3Ch};
    int root = RootFrom(chord, 53);
    for (int v = 0; v < 3; ++v) {
        int note = root + chord.tones[v];
        if (note != previous[v]) score.Note(start, voices[v], note, kPad, volume);
        previous[v] = note;
    }
}

void WriteArpeggio(Score& score, int start, int rows, const Chord& chord, const BarPlan& bar) {
    int root = RootFrom(chord, 57);
    int tones[5] = {root, root + chord.tones[1], root + chord.tones[2], root + 12, root + 12 + chord.tones[1]};
    for (int i = 0, step = 0; i < rows; i += bar.arpRows, ++step) {
        int accent = i % 4 == 0 ? 6 : i % 2 ? -3 : 0;
        score.Note(start + i, kPluckCh, tones[bar.arp[step % bar.arp.size()] - '0'], kPluck, bar.pluck + accent);
    }
}

void WriteBass(Score& score, int start, int rows, int offset, const Chord& chord, const std::string& line, int volume) {
    int root = RootFrom(chord, 28);
    for (int i = 0; i < rows && offset + i < static_cast<int>(line.size()); ++i) {
        char c = line[offset + i];
        if (c == 'R') score.Note(start + i, kBassCh, root, kBass, volume);
        if (c == 'O') score.Note(start + i, kBassCh, root + 12, kBass, volume - 4);
        if (c == 'F') score.Note(start + i, kBassCh, root + 7, kBass, volume - 4);
        if (c == '-') score.Off(start + i, kBassCh);
    }
}

void WriteBar(Score& score, int start, const BarPlan& bar, int padNotes[3]) {
    std::size_t slash = bar.chords.find('/');
    std::vector<Chord> chords = {ParseChord(bar.chords.substr(0, slash))};
    if (slash != std::string::npos) chords.push_back(ParseChord(bar.chords.substr(slash + 1)));
    int span = kRowsPerBar / static_cast<int>(chords.size());
    for (std::size_t c = 0; c < chords.size(); ++c) {
        int at = start + static_cast<int>(c) * span;
        if (bar.pad) WritePad(score, at, chords[c], bar.pad, padNotes);
        if (bar.pluck) WriteArpeggio(score, at, span, chords[c], bar);
        if (!bar.bass.empty())
            WriteBass(score, at, span, static_cast<int>(c) * span, chords[c], bar.bass, bar.bassVolume);
    }
    WriteDrums(score, start, bar);
    if (!bar.lead.empty()) {
        WriteMelody(score, start, bar.lead, kLeadCh, kLead, 46);
        // A tracker echo: the tune again three rows later, quieter, on the other side.
        WriteMelody(score, start + 3, bar.lead, kEchoCh, kLead, 18);
    }
    if (!bar.bell.empty()) WriteMelody(score, start, bar.bell, kBellCh, kBell, 30);
}

void WriteOpening(Score& score, int padNotes[3]) {
    score.Tempo(0, kOpeningTempo);
    WritePad(score, 0, ParseChord("Am"), 12, padNotes);
    WriteMelody(score, 0, "E5:10 A5:10", kBellCh, kBell, 20);
}

// Cuts the row line into the opening and one pattern per bar; a bar equal to an earlier one
// reuses its pattern.
void CutIntoPatterns(const Score& score, int barCount, XmSong& song) {
    auto cut = [&](int first, int rows) {
        XmPattern pattern(rows, kChannels);
        std::copy_n(score.cells.begin() + static_cast<std::ptrdiff_t>(first) * kChannels,
                    static_cast<std::ptrdiff_t>(rows) * kChannels, pattern.cells.begin());
        for (std::size_t i = 0; i < song.patterns.size(); ++i)
            if (song.patterns[i] == pattern) return song.orders.push_back(static_cast<int>(i));
        song.orders.push_back(static_cast<int>(song.patterns.size()));
        song.patterns.push_back(std::move(pattern));
    };
    cut(0, kOpeningRows);
    for (int b = 0; b < barCount; ++b) cut(kOpeningRows + b * kRowsPerBar, kRowsPerBar);
}

}  // namespace

XmSong ComposeShowSong() {
    std::vector<BarPlan> bars = PlanBars();
    Score score(kOpeningRows + static_cast<int>(bars.size()) * kRowsPerBar);
    int padNotes[3] = {0, 0, 0};
    WriteOpening(score, padNotes);
    score.Tempo(kOpeningRows, kTempo);
    for (std::size_t b = 0; b < bars.size(); ++b)
        WriteBar(score, kOpeningRows + static_cast<int>(b) * kRowsPerBar, bars[b], padNotes);
    // The last chord fades under its release before the song ends.
    int lastBar = kOpeningRows + static_cast<int>(bars.size() - 1) * kRowsPerBar;
    for (Channel pad : {kPad1Ch, kPad2Ch, kPad3Ch}) score.Off(lastBar + 8, pad);
    score.Off(lastBar + 4, kLeadCh);
    score.Off(lastBar + 7, kEchoCh);

    XmSong song;
    song.name = "Ostrel";
    song.channels = kChannels;
    song.speed = kSpeed;
    song.tempo = kOpeningTempo;
    song.instruments = MakeInstruments();
    CutIntoPatterns(score, static_cast<int>(bars.size()), song);
    return song;
}

}  // namespace musicgen
