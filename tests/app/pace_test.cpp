// A chosen pace and the next generation, turn by turn on a clock the test
// owns: the pace keeps time whatever the frames cost, every generation
// below 30 a second gets a frame, and a frame with nothing new is not
// painted.
#include "app_test_support.h"

#include "pace.h"
#include "reference_life.h"

using namespace test_support;
using Tessarin::FULL_PACE;
using Tessarin::TurnOutcome;
using Tessarin::WorkerPace;

namespace {

constexpr Ticks SECOND = Tessarin::PaceKeeper::SECOND;

// Time passes when the worker sleeps, and by `per_read` at each reading,
// which stands for what stepping and painting a frame cost.
class PassingClock final : public Tessarin::WorkerClock {
public:
    Ticks t{1'000'000'000};
    Ticks per_read{0};

    Ticks now() override {
        const Ticks r = t;
        t += per_read;
        return r;
    }
    void sleep(std::chrono::milliseconds span) override { t += span; }
};

}  // namespace

class PaceTest : public QObject, WindowFixture {
    Q_OBJECT

    // In place of the fixture's clock, which stands still while the worker sleeps.
    PassingClock clock;

    // One turn; the generations it made.
    int64_t turn() {
        const int64_t before = window->steps();
        [&] { QCOMPARE(window->worker_turn(pace, clock), TurnOutcome::Continue); }();
        return window->steps() - before;
    }
    QImage label() { return label_part(window->surface_copy(), window->font()); }
    // Animates at `generations_a_second` until the clock reads `span` past
    // the first animated turn, the last turn at exactly that time.
    int64_t animate_for(int generations_a_second, Ticks span) {
        window->set_pace(generations_a_second);
        window->set_animating(true);
        const Ticks start = clock.t;
        const int64_t before = window->steps();
        // Turns that end before `span`: a frame's sleep and three readings at most.
        while (clock.t + Tessarin::FRAME_PERIOD + 3 * clock.per_read < start + span) turn();
        clock.t = start + span;
        clock.per_read = Ticks(0);
        turn();
        return window->steps() - before;
    }

private slots:
    void init() {
        open_folder();
        open_window();
        clock = PassingClock();
    }
    void cleanup() { close_all(); }

    void the_ladder_walks_and_stops_at_its_ends() {
        QCOMPARE(Tessarin::slower_pace(FULL_PACE), 10000);
        QCOMPARE(Tessarin::slower_pace(10), 5);
        QCOMPARE(Tessarin::slower_pace(1), 1);
        QCOMPARE(Tessarin::faster_pace(1), 2);
        QCOMPARE(Tessarin::faster_pace(10000), FULL_PACE);
        QCOMPARE(Tessarin::faster_pace(FULL_PACE), FULL_PACE);
        QCOMPARE(Tessarin::pace_name(1), QString("1 generation a second"));
        QCOMPARE(Tessarin::pace_name(10), QString("10 generations a second"));
        QCOMPARE(Tessarin::pace_name(FULL_PACE), QString("As fast as it goes"));
    }

    // Whether frames are free or cost a good part of a generation's time.
    void a_slow_pace_keeps_time_and_shows_every_generation_data() {
        QTest::addColumn<int>("frame_ms");
        QTest::newRow("free frames") << 0;
        QTest::newRow("frames of 30 ms") << 30;
    }
    void a_slow_pace_keeps_time_and_shows_every_generation() {
        QFETCH(int, frame_ms);
        data1->set_clear();  // the pace is the same on any world; an empty one steps at once
        turn();  // idle
        window->set_pace(10);
        window->set_animating(true);
        clock.per_read = std::chrono::milliseconds(frame_ms) / 2;  // two readings a turn
        const Ticks start = clock.t;
        int64_t made = 0;
        while (clock.t < start + 60 * SECOND) {
            const int32_t frame = pace.frame;
            const int64_t generations = turn();
            QVERIFY(generations <= 1);
            // A turn with nothing due paints nothing; each that made one
            // paints it with its counter.
            QCOMPARE(pace.frame, frame + int32_t(generations));
            made += generations;
            // Read back now and then: a picture a turn is slow under the sanitizers.
            if (generations && made % 25 == 1) QCOMPARE(label(), expected_label(window->steps(), window->font()));
        }
        QVERIFY2(std::abs(made - 600) <= 1, qPrintable(QString::number(made)));
    }

    // Above 30 a second a frame shows what the clock has reached, however
    // long frames take.
    void a_fast_pace_keeps_time_while_frames_are_slow_data() {
        QTest::addColumn<int>("generations_a_second");
        QTest::addColumn<int>("frame_ms");
        QTest::addColumn<int>("seconds");
        QTest::newRow("1000 a second, 30 fps") << 1000 << 0 << 60;
        QTest::newRow("1000 a second, frames of 90 ms") << 1000 << 90 << 60;
        QTest::newRow("50 a second, frames of 70 ms") << 50 << 70 << 60;
        QTest::newRow("10000 a second, frames of 200 ms") << 10000 << 200 << 10;
    }
    void a_fast_pace_keeps_time_while_frames_are_slow() {
        QFETCH(int, generations_a_second);
        QFETCH(int, frame_ms);
        QFETCH(int, seconds);
        data1->set_clear();
        clock.per_read = std::chrono::milliseconds(frame_ms) / 2;
        const int32_t first_frame = pace.frame;
        const int64_t made = animate_for(generations_a_second, seconds * SECOND);
        QVERIFY2(std::abs(made - seconds * int64_t(generations_a_second)) <= 1, qPrintable(QString::number(made)));
        // Never more frames than 30 a second.
        QVERIFY2(pace.frame - first_frame <= seconds * 30 + 1, qPrintable(QString::number(pace.frame - first_frame)));
        QCOMPARE(label(), expected_label(window->steps(), window->font()));
    }

    // A new pace counts from the moment it is chosen, and full pace is the
    // deadline loop again, restarted from that moment.
    void changing_the_pace_counts_afresh() {
        QCOMPARE(animate_for(20, 10 * SECOND), int64_t(200));
        QCOMPARE(animate_for(5, 10 * SECOND), int64_t(50));
        window->set_pace(FULL_PACE);
        clock.per_read = Tessarin::FRAME_PERIOD;
        const Ticks resumed = clock.t;
        QCOMPARE(turn(), int64_t(13));
        QCOMPARE(pace.deadline, resumed + Tessarin::FRAME_PERIOD);
    }

    void next_generation_from_stopped_shows_exactly_one() {
        window->set_steps(41);
        turn();  // idle: "generation 41"
        const int32_t frame = pace.frame;
        window->next_generation();
        QCOMPARE(turn(), int64_t(1));
        QCOMPARE(pace.frame, frame + 1);
        QCOMPARE(label(), expected_label(42, window->font()));
        QVERIFY(!window->animating());
        QCOMPARE(turn(), int64_t(0));  // and idles again
    }

    // Each press gives one generation of its own.
    void next_generations_follow_the_reference_step() {
        ReferenceLife reference;
        reference.load(*data1);
        constexpr int presses = 7;
        for (int i = 0; i < presses; ++i) window->next_generation();
        for (int i = 0; i < presses; ++i) QCOMPARE(turn(), int64_t(1));
        QCOMPARE(turn(), int64_t(0));
        reference.step(presses);
        QVERIFY(reference.equals(*data1));
    }
};

TESSARIN_QTEST_MAIN(PaceTest)
#include "pace_test.moc"
