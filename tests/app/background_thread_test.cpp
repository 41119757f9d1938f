// The thread the process never waits for: joined when it ends in time, let
// go and counted while it does not, its captures kept alive until it ends.
#include "background_thread.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>

using Tessarin::BackgroundThread;
using namespace std::chrono_literals;

class BackgroundThreadTest : public QObject {
    Q_OBJECT

private slots:
    void a_thread_that_ends_in_time_is_joined() {
        const int let_go = BackgroundThread::left_running();
        auto shared = std::make_shared<int>(7);
        BackgroundThread thread([shared] { (void)*shared; });
        QVERIFY(thread.finish(5s));
        QCOMPARE(shared.use_count(), 1L);  // the thread's copy went with it
        QCOMPARE(BackgroundThread::left_running(), let_go);
    }

    void a_stuck_thread_is_let_go_and_counted_until_it_ends() {
        const int let_go = BackgroundThread::left_running();
        auto shared = std::make_shared<int>(7);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        {
            BackgroundThread thread([shared, released] { released.wait(); });
            QVERIFY(!thread.finish(20ms));
        }
        QCOMPARE(BackgroundThread::left_running(), let_go + 1);
        QCOMPARE(shared.use_count(), 2L);  // what it holds stays alive for it
        release.set_value();
        QTRY_COMPARE(BackgroundThread::left_running(), let_go);
        QTRY_COMPARE(shared.use_count(), 1L);
    }
};

QTEST_GUILESS_MAIN(BackgroundThreadTest)
#include "background_thread_test.moc"
