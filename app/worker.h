#pragma once
// The calculation worker and everything the window shares with it. The
// window and the worker's thread own it together: a worker the window could
// not wait for at teardown still finds all of it alive, and reaches the
// window itself only under the surface lock while the window is there.

#include "command_slot.h"
#include "load_watch.h"
#include "pace.h"
#include "surface.h"
#include "worker_clock.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class QPainter;
class QWidget;
struct life_data2;

namespace Tessarin {

// What the worker carries from one turn of its loop to the next.
struct WorkerPace {
    int32_t frame = 0;
    Ticks deadline{};
    bool restart_deadline = true;  // no animated turn since start or since idling
};

enum class TurnOutcome { Continue, Ended };

class CalculationWorker {
public:
    static constexpr QPoint WORLD_ORIGIN{205, 20};
    static constexpr QPoint LABEL_TEXT_ORIGIN{210, 5};
    // The counter's box: 200 wide from (205, 5), as tall as its font needs
    // to show every glyph whole, and at most down to the world's top row.
    static constexpr QRect LABEL_MOST{205, 5, 200, WORLD_ORIGIN.y() - 5};
    static QRect label_rect_for(const QFont& font);

    // `window` receives repaint requests and load-failure messages.
    explicit CalculationWorker(QWidget* window);
    ~CalculationWorker();

    // What the window (and the tests) ask of the worker, from any thread.
    void set_animating(bool on) { animating = on; }
    bool is_animating() const { return animating; }
    // Runs `command` on the next turn, in place of one still pending; a
    // load in progress gives way to it.
    void post(Command command) { cmdstr.put(std::move(command)); }
    bool command_pending() const { return cmdstr.pending(); }
    // Generations a second, or FULL_PACE; read at each animated turn.
    void set_pace(int generations_a_second) { chosen_pace = generations_a_second; }
    int pace() const { return chosen_pace; }
    // One generation more on a turn of its own, shown with its counter;
    // each request gets its own (the window stops the animation first).
    void next_generation() { next_requests.fetch_add(1); }
    // Drops the pending command and stops the load in progress, which
    // frees its text: a paste does so before it reads the clipboard.
    void withdraw() { cmdstr.withdraw(); }
    int64_t generations() const { return steps.load(std::memory_order_relaxed); }
    void set_generations(int64_t count) { steps.store(count, std::memory_order_relaxed); }
    // The load in progress, for the window's loading sign.
    const LoadWatch& load_watch() const { return loads; }

    // The thread body: loops worker_turn on the steady clock until teardown.
    void worker_calc();
    // One turn: a pending command, an idle sleep or a frame's generations,
    // then one painted frame.
    TurnOutcome worker_turn(WorkerPace& pace, WorkerClock& clock);

    // The window's side, each under the surface lock.
    void replace_surface(QSize size, qreal ratio, QColor background);
    void set_label_font(const QFont& font);
    void paint_onto(QPainter& painter, const QRect& area);
    QImage surface_copy();

    // Teardown, in the order Mirvane::~Mirvane tells: close() stops the
    // animation and makes whatever runs give way; release() drops the
    // surface and forgets the window, and the worker ends when it next looks.
    void close();
    void release();

    const QImage& world_image() const { return bmp; }

private:
    // False when a newer command or the close made it give way.
    bool process_cmd(const Command& command);
    bool load(const Command& command);
    void draw_state(Surface& g);
    void compute_frame(WorkerPace& pace, WorkerClock& clock);
    // False when no generation fell due: the frame would show the last one again.
    bool compute_paced_frame(WorkerPace& pace, WorkerClock& clock, int generations_a_second);
    bool take_next_request();
    void cap_team(bool alone);
    void advance(int64_t generations);
    TurnOutcome paint_frame(WorkerPace& pace, bool with_label);
    void paint_label(Surface& g);
    void post_repaint();
    void report_load_failure(const QString& message);

    std::atomic<bool> animating{false};
    std::atomic<int> chosen_pace{FULL_PACE};
    std::atomic<int> next_requests{0};
    CommandSlot cmdstr;
    // Generations since start-up. 64 bits: at millions of generations a
    // second a 32-bit count would turn negative within minutes.
    std::atomic<int64_t> steps{0};
    LoadWatch loads;

    QImage bmp;
    // The world as it was before the load in progress, put back when the
    // load gives way, so a half-read grid is never shown.
    std::unique_ptr<life_data2> saved_world;
    std::atomic<bool> disposing{false};
    std::atomic<bool> repaint_posted{false};
    QString label_text;  // reused so the label allocates nothing
    // The worker's own, like the three above. At a chosen pace: the clock
    // it keeps, and the pace that clock was started for; none after
    // idling, a command or a single generation, so the pace then counts
    // afresh from the world on screen.
    PaceKeeper keeper;
    std::optional<int> kept_pace;
    bool one_thread = false;  // the step's team capped at its caller

    mutable std::mutex surface_lock;
    // Guarded by surface_lock:
    std::unique_ptr<Surface> gbuf;
    bool gbuf_released = false;
    QFont label_font;           // a GUI-thread copy of the window's font
    QRect label_box = LABEL_MOST;
    QRect painted_box;  // the box as last painted: a smaller font's leaves rows to clear
    QColor background;  // the window's, behind everything but the world and the box
    QWidget* window = nullptr;  // null once the window is torn down
};

}  // namespace Tessarin
