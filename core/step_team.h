#pragma once
// The step's team: the calling thread (slot 0) and up to kMaxThreads - 1
// helpers (slots 1..). One call of the team, run() or run_redoable(),
// shares out a range of items: each thread owns a share of them (the same
// share call after call, so its rows stay in its cache) and claims it in
// pieces; a thread with nothing left takes the upper half of what the
// fullest other share still holds. So a thread that is late or stopped
// costs the call a fraction of its share, not a second share's time. The
// caller waits for the items, never for the helpers. Idle helpers spin for
// a moment after a call has returned (back-to-back calls find them awake)
// and then sleep without using the processor.

namespace step_team {

constexpr int kMaxThreads = 32;
// The items one call shares out: a share holds its first and end item in
// kItemBits each. A call of more items runs on the calling thread alone.
constexpr int kItemBits = 16;
constexpr int kMaxItems = (1 << kItemBits) - 1;
// In a redoable call of fewer than kPacedBelow threads, each share follows
// how fast its thread has lately computed, but is at most kMaxShareWeight
// times an equal share (and at least one over that). Measured in turns on
// the soup, in one process: teams of two 0 to 9 % faster (4 % over the
// longest run), four 1 to 6 %; eight and fifteen the same within noise,
// so they keep equal shares.
constexpr float kMaxShareWeight = 1.5f;
constexpr int kPacedBelow = 8;

// Work of one call: piece(context, begin, end, slot) over disjoint pieces
// that together cover [0, items); no piece is shorter than min_piece unless
// a share is. slot (0..threads-1) names the thread, for its own scratch.
using PieceFn = void (*)(const void* context, int begin, int end, int slot);

// Runs the items on the calling thread and threads - 1 helpers (threads in
// 1..kMaxThreads) and returns when all are done. One caller at a time.
void run(int threads, int items, int min_piece, PieceFn piece, const void* context);

// Work whose pieces may be computed twice. A thread that is stopped in the
// middle of a piece (its processor taken away for milliseconds) would hold
// up the whole call; so a thread with nothing left computes such a piece
// again, and whichever of the two finishes first writes it out.
struct RedoablePieces {
    // Reads the call's input for items begin..end-1 into the slot's own
    // memory, with all that compute() and commit() will need: they may run
    // after the call has ended, and must not touch anything else.
    PieceFn read;
    // Works on what read() kept, in the slot's own memory.
    void (*compute)(int slot);
    // Writes out what the slot's compute() made; only while the call runs.
    void (*commit)(int slot);
};

// Like run(), with pieces of `work` instead.
void run_redoable(int threads, int items, int min_piece, const RedoablePieces& work, const void* context);

}  // namespace step_team
