// The calculation worker: commands, idling, paced generations and one
// painted frame per turn of its loop.
#include "worker.h"

#include "cells_file.h"
#include "life.h"
#include "load_notice.h"
#include "step_control.h"

#include <QFontMetricsF>
#include <QMetaObject>
#include <QTextDocumentFragment>
#include <QWidget>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace Tessarin {
namespace {

constexpr int GENERATIONS_PER_STEP = 13;
constexpr int LABEL_EVERY = 8;
constexpr int BELOW_NORMAL_NICE = 5;  // nice steps below the process's own
// Up to this pace the caller alone steps the world: a frame's generations
// take it a millisecond or two on a soup, while a team's helpers would
// spin on after each call waiting for the next, which at 30 calls a second
// costs most of a core.
constexpr int ONE_THREAD_PACE = 1000;

// Signed 32-bit addition that wraps instead of overflowing.
int32_t wrapping_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void name_and_lower_this_thread() {
    // Linux keeps 15 characters of a thread name: "calculation_wor".
    const char full_name[] = "calculation_worker";
    char short_name[16] = {};
    std::copy_n(full_name, sizeof short_name - 1, short_name);
    pthread_setname_np(pthread_self(), short_name);
    // The nice value is per thread on Linux; the step's team threads, which
    // this thread starts, inherit it.
    const id_t tid = static_cast<id_t>(gettid());
    setpriority(PRIO_PROCESS, tid, getpriority(PRIO_PROCESS, tid) + BELOW_NORMAL_NICE);
}

// The text that HTML shows, as a page would show it. HTML over the bound
// of a paste is refused unread: its text could be as long, and working it
// out takes seconds a megabyte.
QString text_of_html(const Command& command, const LoadContext& load) {
    static_assert(CellsFile::kMostPatternText == 64 * 1024 * 1024, "the message names the bound");
    load.checkStop();
    if (command.value.size() > CellsFile::kMostPatternText)
        throw std::runtime_error(command.kind == Command::Kind::Text
                                     ? "The pasted HTML is too long to be a pattern: over 64 MiB."
                                     : "The dropped HTML is too long to be a pattern: over 64 MiB.");
    return QTextDocumentFragment::fromHtml(command.value).toPlainText();
}

}  // namespace

CalculationWorker::CalculationWorker(QWidget* window)
    : bmp(1024, 1024, QImage::Format_BGR888),
      saved_world(std::make_unique<life_data2>()),
      label_box(label_rect_for(label_font)),
      window(window) {
    // draw() writes rows back to back; a padded stride would shear the picture.
    if (bmp.isNull() || bmp.bytesPerLine() != 3072)
        throw std::runtime_error("cannot create the 1024 x 1024 world image");
}

QRect CalculationWorker::label_rect_for(const QFont& font) {
    const QFontMetricsF metrics(font);
    // The digits and the "g" of "generation" reach lowest; a row more for
    // the antialiased edge under them.
    const qreal below_baseline = std::max(metrics.descent(), metrics.tightBoundingRect("generation 0123456789").bottom());
    const int end = int(std::ceil(LABEL_TEXT_ORIGIN.y() + metrics.ascent() + below_baseline)) + 1;
    QRect box = LABEL_MOST;
    box.setBottom(std::clamp(end, box.top() + 1, LABEL_MOST.bottom() + 1) - 1);
    return box;
}

CalculationWorker::~CalculationWorker() = default;

void CalculationWorker::worker_calc() {
    name_and_lower_this_thread();
    SteadyClock clock;
    WorkerPace pace;
    pace.deadline = clock.now();
    pace.frame = 0;
    while (worker_turn(pace, clock) == TurnOutcome::Continue) {
    }
}

TurnOutcome CalculationWorker::worker_turn(WorkerPace& pace, WorkerClock& clock) {
    bool with_label = false;  // besides every eighth frame
    if (std::optional<Command> command = cmdstr.take()) {
        kept_pace.reset();
        // A load that gave way is not painted: the next turn runs the newer
        // command, and a closing window never shows the half-read world.
        if (!process_cmd(*command)) return cmdstr.closed() ? TurnOutcome::Ended : TurnOutcome::Continue;
    } else if (take_next_request()) {
        kept_pace.reset();
        advance(1);
        with_label = true;
    } else if (!animating) {
        pace.frame = 0;
        pace.restart_deadline = true;
        kept_pace.reset();
        clock.sleep(IDLE_SLEEP);
    } else if (const int chosen = chosen_pace; chosen != FULL_PACE) {
        if (!compute_paced_frame(pace, clock, chosen)) return disposing ? TurnOutcome::Ended : TurnOutcome::Continue;
        with_label = true;
    } else {
        compute_frame(pace, clock);
    }
    if (disposing) return TurnOutcome::Ended;
    return paint_frame(pace, with_label || pace.frame % LABEL_EVERY == 0);
}

void CalculationWorker::compute_frame(WorkerPace& pace, WorkerClock& clock) {
    cap_team(false);
    if (pace.restart_deadline) {
        pace.deadline = clock.now();
        pace.restart_deadline = false;
    }
    pace.deadline += FRAME_PERIOD;
    do {
        step(GENERATIONS_PER_STEP);
        steps.fetch_add(GENERATIONS_PER_STEP, std::memory_order_relaxed);
    } while (pace.deadline > clock.now());
}

// Sleeps until the next frame is due (PaceKeeper::next_frame), then makes
// whatever the pace's clock has reached: below 30 a second one generation
// a frame, each shown; above it, a frame's worth at once.
bool CalculationWorker::compute_paced_frame(WorkerPace& pace, WorkerClock& clock, int generations_a_second) {
    // Back at full pace, the deadline counts from that moment.
    pace.restart_deadline = true;
    Ticks now = clock.now();
    if (kept_pace != generations_a_second) {
        keeper.restart(generations_a_second, now);
        kept_pace = generations_a_second;
    }
    const Ticks wake = keeper.next_frame(now);
    if (wake > now) {
        clock.sleep(std::chrono::ceil<std::chrono::milliseconds>(wake - now));
        now = clock.now();
    }
    keeper.framed(wake);
    // Stopped, or asked for something else, while asleep: that comes first.
    if (!animating || next_requests > 0 || cmdstr.pending()) return false;
    const int64_t owed = keeper.owed(now);
    if (owed == 0) return false;
    cap_team(generations_a_second <= ONE_THREAD_PACE);
    advance(owed);
    keeper.advanced(owed);
    return true;
}

void CalculationWorker::cap_team(bool alone) {
    if (one_thread == alone) return;
    set_step_threads(alone ? 1 : 0);
    one_thread = alone;
}

bool CalculationWorker::take_next_request() {
    int pending = next_requests.load();
    while (pending > 0 && !next_requests.compare_exchange_weak(pending, pending - 1)) {
    }
    return pending > 0;
}

void CalculationWorker::advance(int64_t generations) {
    // The keeper never owes more than half a second of the fastest pace.
    step(static_cast<int>(generations));
    steps.fetch_add(generations, std::memory_order_relaxed);
}

TurnOutcome CalculationWorker::paint_frame(WorkerPace& pace, bool with_label) {
    std::lock_guard lock(surface_lock);
    if (gbuf_released) return TurnOutcome::Ended;
    Surface& g = *gbuf;
    draw_state(g);
    if (with_label) paint_label(g);
    pace.frame = wrapping_add(pace.frame, 1);
    post_repaint();
    return TurnOutcome::Continue;
}

bool CalculationWorker::process_cmd(const Command& command) {
    const bool named = command.kind == Command::Kind::Named;
    if (named && command.value == "<random>")
        data1->set_random();
    else if (named && command.value == "<clear>")
        data1->set_clear();
    else
        return load(command);
    return true;
}

bool CalculationWorker::load(const Command& command) {
    *saved_world = *data1;
    const bool text = command.kind == Command::Kind::Text || command.kind == Command::Kind::DroppedText;
    WatchedLoad watched(loads, text ? QString() : command.value);
    const LoadContext context{.stop = &cmdstr.give_way(), .progress = &watched.progress()};
    try {
        if (command.kind == Command::Kind::Named)
            CellsFile::OpenFile(command.value, context);
        else if (command.kind == Command::Kind::DroppedFile)
            CellsFile::OpenDroppedFile(command.value, context);
        else
            CellsFile::OpenText(command.html ? text_of_html(command, context) : command.value, context,
                                command.kind == Command::Kind::Text ? TextOrigin::Pasted : TextOrigin::Dropped);
    } catch (const LoadAbandoned&) {
        // Whatever runs next starts from the world the user last saw: a
        // load that then fails leaves that world, not half of this one.
        *data1 = *saved_world;
        return false;
    } catch (const std::exception& failure) {
        // A file chosen in the tree keeps what its reader left; a paste or
        // a drop that is not a pattern costs nothing.
        if (command.kind != Command::Kind::Named) *data1 = *saved_world;
        report_load_failure(QString::fromStdString(failure.what()));
    }
    return true;
}

void CalculationWorker::draw_state(Surface& g) {
    data1->draw(bmp.bits());
    g.copy_image(bmp, WORLD_ORIGIN);
}

void CalculationWorker::paint_label(Surface& g) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, steps.load(std::memory_order_relaxed)).ptr;
    label_text.resize(0);  // keeps the capacity reserved by earlier labels
    label_text.append(QLatin1StringView("generation "));
    label_text.append(QLatin1StringView(digits, end - digits));
    if (painted_box != label_box) g.fill_rect(painted_box, background);
    painted_box = label_box;
    g.fill_rect(label_box, Qt::black);
    // Clipped: a font too tall for the room above the world would reach
    // below the box, where nothing would ever clear it.
    g.draw_text(LABEL_TEXT_ORIGIN, label_text, label_font, QColor(0, 255, 0), label_box);
}

// Called under the surface lock, so the window cannot go while posting.
void CalculationWorker::post_repaint() {
    // One repaint request in flight is enough; the next frame's pixels are
    // already in the surface when it is served.
    if (!window || repaint_posted.exchange(true)) return;
    QWidget* target = window;
    QMetaObject::invokeMethod(
        target,
        [this, target] {
            repaint_posted = false;
            target->update(QRect(WORLD_ORIGIN.x(), LABEL_MOST.y(), target->width(), target->height()));
        },
        Qt::QueuedConnection);
}

void CalculationWorker::report_load_failure(const QString& message) {
    std::lock_guard lock(surface_lock);
    if (!window) return;
    QWidget* target = window;
    QMetaObject::invokeMethod(target, [target, message] { show_load_failure(target, message); },
                              Qt::QueuedConnection);
}

void CalculationWorker::replace_surface(QSize size, qreal ratio, QColor background) {
    auto fresh = std::make_unique<Surface>(size, background, ratio);
    std::lock_guard lock(surface_lock);
    if (gbuf_released) return;
    if (gbuf) fresh->take_over(*gbuf);
    gbuf = std::move(fresh);
    this->background = background;
}

void CalculationWorker::set_label_font(const QFont& font) {
    const QRect box = label_rect_for(font);
    std::lock_guard lock(surface_lock);
    label_font = font;
    label_box = box;
}

void CalculationWorker::paint_onto(QPainter& painter, const QRect& area) {
    std::lock_guard lock(surface_lock);
    if (gbuf) gbuf->paint_onto(painter, area);
}

QImage CalculationWorker::surface_copy() {
    std::lock_guard lock(surface_lock);
    return gbuf ? gbuf->image().copy() : QImage();
}

void CalculationWorker::close() {
    animating = false;
    cmdstr.close();
}

void CalculationWorker::release() {
    disposing = true;
    std::lock_guard lock(surface_lock);
    gbuf.reset();
    gbuf_released = true;
    window = nullptr;
}

}  // namespace Tessarin
