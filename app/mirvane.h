#pragma once
// The main window: the control panel on the left, the world painted beside
// it by the calculation worker, and everything the two threads share.

#include "command_slot.h"
#include "surface.h"
#include "worker_clock.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Tessarin {

struct PatternNode;

// What the worker carries from one turn of its loop to the next.
struct WorkerPace {
    int32_t frame = 0;
    Ticks deadline{};
    bool restart_deadline = true;  // no animated turn since start or since idling
};

enum class TurnOutcome { Continue, Ended };

class Mirvane : public QWidget {
    Q_OBJECT

public:
    Mirvane();
    ~Mirvane() override;  // teardown: releases the surface, then joins the worker

    static constexpr QPoint WORLD_ORIGIN{205, 20};
    static constexpr QRect LABEL_RECT{205, 5, 200, 12};
    static constexpr QPoint LABEL_TEXT_ORIGIN{210, 5};

protected:
    // The thread body: loops worker_turn on the steady clock until teardown.
    void worker_calc();
    // One turn: a pending command, an idle sleep or a frame's generations,
    // then one painted frame.
    TurnOutcome worker_turn(WorkerPace& pace, WorkerClock& clock);
    void process_cmd(const QString& name);
    void draw_state(Surface& g);

    void buffg_realloc();

    void button1_Click();
    void button2_Click();
    void Form1_Paint();
    void Form1_Resize();
    void Form1_FormClosing();
    void Mirvane_Load();

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    QPushButton* button1 = nullptr;
    QPushButton* button2 = nullptr;
    QTreeWidget* treeView1 = nullptr;
    QWidget* panel1 = nullptr;
    QWidget* panel2 = nullptr;

    QImage bmp;
    std::unique_ptr<Surface> gbuf;
    std::atomic<bool> animating{false};
    CommandSlot cmdstr;
    std::atomic<int32_t> steps{0};  // atomic only so tests may watch it
    std::mutex surface_lock;

private:
    void InitializeComponent();
    void build_panel();
    void fill_tree();
    static QTreeWidgetItem* make_item(const PatternNode& node);

    void compute_frame(WorkerPace& pace, WorkerClock& clock);
    TurnOutcome paint_frame(WorkerPace& pace);
    void paint_label(Surface& g);
    void post_repaint();
    void report_load_failure(const QString& message);

    bool gbuf_released = false;       // guarded by surface_lock
    QFont label_font;                 // a GUI-thread copy, guarded by surface_lock
    QString label_text;               // reused so the label allocates nothing
    std::atomic<bool> disposing{false};
    std::atomic<bool> repaint_posted{false};
    bool loaded = false;
    std::thread worker;
};

}  // namespace Tessarin
