// The worker: its pacing turn by turn on a clock the test owns, and its
// thread against the real window (start, stop, resize, close, bad files).
#include "app_test_support.h"

#include <QFile>
#include <QPushButton>

#include <sys/resource.h>

#include <climits>
#include <optional>

using namespace test_support;
using Tessarin::FRAME_PERIOD;
using Tessarin::IDLE_SLEEP;
using Tessarin::TurnOutcome;
using Tessarin::WorkerPace;

class WorkerTest : public QObject, WindowFixture {
    Q_OBJECT

    // Runs one turn and returns how many step(13) calls it made.
    int steps_in_turn() {
        const int64_t before = window->steps();
        if (window->worker_turn(pace, clock) != TurnOutcome::Continue) return -1;
        return int((window->steps() - before) / 13);
    }
    QImage label() { return label_part(window->surface_copy(), window->font()); }

private slots:
    void init() {
        open_folder();
        open_window();
        pace = WorkerPace{0, clock.t, true};
    }
    void cleanup() { close_all(); }

    void idle_turn_sleeps_resets_the_frame_and_paints_the_label() {
        pace.frame = 5;
        QCOMPARE(steps_in_turn(), 0);
        QCOMPARE(clock.sleeps, std::vector{std::chrono::milliseconds(IDLE_SLEEP)});
        QCOMPARE(pace.frame, 1);
        QCOMPARE(label(), expected_label(0, window->font()));
    }

    // With a clock that moves 100000 ticks per read,
    // the first animated turn restarts the deadline from now and steps until
    // the clock passes it; later turns add one period to the old deadline.
    void animation_paces_batches_to_the_deadline() {
        QCOMPARE(steps_in_turn(), 0);  // idle
        window->set_animating(true);
        clock.per_read = Ticks(100000);
        const Ticks start = clock.t;
        QCOMPARE(steps_in_turn(), 4);  // reads at +1, +2, +3 are before the deadline at +3.33
        QCOMPARE(pace.deadline, start + FRAME_PERIOD);
        QCOMPARE(steps_in_turn(), 3);  // the clock reads +5, +6 and +7 against +6.67
        QCOMPARE(pace.deadline, start + 2 * FRAME_PERIOD);
        QCOMPARE(clock.sleeps.size(), size_t(1));
    }

    // A frame that overran, or a long load, is caught up with one batch per
    // frame; the deadline is not restarted until animation resumes after idling.
    void overrun_is_caught_up_one_batch_per_frame() {
        window->set_animating(true);
        const Ticks start = clock.t;
        QCOMPARE(steps_in_turn(), 1);  // the first read is past the deadline: still one call
        QCOMPARE(pace.deadline, start + FRAME_PERIOD);
        clock.per_read = Ticks(1);
        clock.t += 3 * FRAME_PERIOD;  // now start + 5 periods
        for (int i = 0; i < 4; ++i) QCOMPARE(steps_in_turn(), 1);  // deadlines 2..5 periods are behind
        QCOMPARE(pace.deadline, start + 5 * FRAME_PERIOD);
        window->post("<clear>");
        QCOMPARE(steps_in_turn(), 0);  // a command turn leaves deadline and frame alone
        QCOMPARE(pace.deadline, start + 5 * FRAME_PERIOD);
        window->set_animating(false);
        QCOMPARE(steps_in_turn(), 0);
        window->set_animating(true);
        clock.per_read = FRAME_PERIOD;
        const Ticks resumed = clock.t;
        QCOMPARE(steps_in_turn(), 1);
        QCOMPARE(pace.deadline, resumed + FRAME_PERIOD);
    }

    // The label changes only on every eighth frame, counting the idle turn
    // before the animation as frame 0.
    void label_is_painted_every_eighth_frame() {
        QCOMPARE(steps_in_turn(), 0);
        window->set_animating(true);
        QImage previous = label();
        QList<int> repainted;
        for (int animated = 1; animated <= 16; ++animated) {
            steps_in_turn();
            const QImage now = label();
            if (now != previous) repainted << animated;
            previous = now;
        }
        QCOMPARE(repainted, (QList<int>{8, 16}));
    }

    // The count goes on past 2^31 - 1 and 2^32 instead of wrapping, and the
    // label shows it: one animated turn from `before` adds 13.
    void label_shows_the_true_generation_data() {
        QTest::addColumn<qint64>("before");
        QTest::newRow("to 2^31 - 1") << qint64(INT32_MAX) - 13;
        QTest::newRow("past 2^31 - 1") << qint64(INT32_MAX) - 12;
        QTest::newRow("past 2^32") << qint64(UINT32_MAX) - 5;
        QTest::newRow("a 19-digit count") << qint64(999'999'999'999'999'990);
    }
    void label_shows_the_true_generation() {
        QFETCH(qint64, before);
        window->set_steps(before);
        window->set_animating(true);
        QCOMPARE(steps_in_turn(), 1);
        QCOMPARE(window->steps(), before + 13);
        QCOMPARE(label(), expected_label(before + 13, window->font()));
    }

    // Drawn in the window's font, changed after construction as well; a
    // font this tall reaches below the room above the world, and nothing
    // may show outside the box however often the label is repainted.
    void label_is_drawn_in_the_window_font_inside_its_box() {
        QFont tall = window->font();
        tall.setPixelSize(22);
        window->setFont(tall);
        const QImage before = window->surface_copy();
        for (int i = 0; i < 20; ++i) QCOMPARE(steps_in_turn(), 0);
        const QImage after = window->surface_copy();
        QCOMPARE(label_part(after, tall), expected_label(0, tall));
        QVERIFY(label_part(after, tall) != expected_label(0, QFont()));
        const QRect box = label_box(tall);
        QCOMPARE(box.bottom(), Tessarin::Mirvane::WORLD_ORIGIN.y() - 1);  // as tall as the room allows
        for (int y = 0; y < Tessarin::Mirvane::WORLD_ORIGIN.y(); ++y)
            for (int x = box.left() - 5; x < after.width(); ++x)
                if (!box.contains(x, y)) QCOMPARE(after.pixel(x, y), before.pixel(x, y));
    }

    // Back to a small font: the rows the tall box covered below the small
    // one are cleared to the window's colour, not left black.
    void a_smaller_font_leaves_no_black_rows_below_its_box() {
        const QImage before = window->surface_copy();
        QFont tall = window->font(), small = window->font();
        tall.setPixelSize(22);
        small.setPixelSize(6);
        window->setFont(tall);
        QCOMPARE(steps_in_turn(), 0);
        window->setFont(small);
        QCOMPARE(steps_in_turn(), 0);
        const QRect box = label_box(small);
        QVERIFY(box.bottom() < label_box(tall).bottom());
        const QImage after = window->surface_copy();
        QCOMPARE(label_part(after, small), expected_label(0, small));
        for (int y = box.bottom() + 1; y < Tessarin::Mirvane::WORLD_ORIGIN.y(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) QCOMPARE(after.pixel(x, y), before.pixel(x, y));
    }

    // The system shows the thread by its first 15 characters, niced below
    // the test's own threads.
    void worker_thread_is_named_and_below_normal() {
        window->show();
        auto nice_of_worker = []() -> std::optional<int> {
            for (const QString& tid : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile comm("/proc/self/task/" + tid + "/comm");
                if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "calculation_wor") continue;
                QFile stat("/proc/self/task/" + tid + "/stat");
                if (!stat.open(QIODevice::ReadOnly)) continue;
                const QByteArray line = stat.readAll();
                // Fields after the parenthesised name; the nice value is field 19.
                const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
                return fields.value(19 - 3).toInt();
            }
            return std::nullopt;
        };
        QTRY_VERIFY(nice_of_worker().has_value());
        QCOMPARE(*nice_of_worker(), std::min(19, getpriority(PRIO_PROCESS, 0) + 5));
    }

    // What the running program shows: "generation 0" until Start, and after
    // Stop the count it stopped at, which then stays.
    void label_reads_the_count_at_start_and_after_start_and_stop() {
        window->show();
        QTRY_COMPARE(label(), expected_label(0, window->font()));
        QTest::mouseClick(window->button1, Qt::LeftButton);
        QTRY_VERIFY(label() != expected_label(0, window->font()));
        QTest::mouseClick(window->button1, Qt::LeftButton);
        QCOMPARE(window->button1->text(), QString("Start"));
        QVERIFY(window->frame_painted_after_now());  // the frame being computed ends at its deadline
        const int64_t stopped = window->steps();
        QTRY_COMPARE(label(), expected_label(stopped, window->font()));
        QVERIFY(window->frame_painted_after_now());  // a whole turn later
        QCOMPARE(window->steps(), stopped);
        QCOMPARE(label(), expected_label(stopped, window->font()));
    }

    void resizing_repeatedly_while_animating_keeps_painting() {
        window->show();
        QTest::mouseClick(window->button1, Qt::LeftButton);
        for (int i = 0; i < 60; ++i) {
            window->resize(300 + (i * 97) % 1000, 200 + (i * 61) % 900);
            QTest::qWait(3);
        }
        window->resize(900, 700);
        QTRY_COMPARE(window->surface_copy().size(), QSize(900, 700));
        // The counter is repainted every eighth frame; a settled soup may not be.
        const QImage first = label();
        QTRY_VERIFY(label() != first);
    }

    void closing_while_animating_ends_cleanly() {
        window->show();
        QTest::mouseClick(window->button1, Qt::LeftButton);
        QTRY_VERIFY(window->steps() > 0);
        const int let_go = Tessarin::BackgroundThread::left_running();
        QVERIFY(window->close());
        QVERIFY(!window->animating());
        window.reset();
        QCOMPARE(Tessarin::BackgroundThread::left_running(), let_go);  // it ended, and was joined
    }
};

TESSARIN_QTEST_MAIN(WorkerTest)
#include "worker_test.moc"
