#pragma once
// The main window: the control panel on the left, the world painted beside
// it by the calculation worker, and everything the two threads share.

#include "background_thread.h"
#include "worker.h"

#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Tessarin {

class LoadingSign;
struct PatternNode;
struct PatternOffer;

class Mirvane : public QWidget {
    Q_OBJECT

public:
    Mirvane();
    // Teardown, the whole of it told where it happens.
    ~Mirvane() override;

    static constexpr QPoint WORLD_ORIGIN = CalculationWorker::WORLD_ORIGIN;
    static constexpr QRect LABEL_MOST = CalculationWorker::LABEL_MOST;
    static constexpr QPoint LABEL_TEXT_ORIGIN = CalculationWorker::LABEL_TEXT_ORIGIN;
    // How long teardown waits for the worker: an idle turn sleeps 100 ms.
    static constexpr std::chrono::milliseconds TEARDOWN_GRACE{200};

protected:
    void buffg_realloc();

    void button1_Click();
    void button2_Click();
    void Form1_Paint();
    void Form1_Resize();
    void Form1_FormClosing();
    void Mirvane_Load();
    void Form1_Paste();
    void Form1_DragEnter(QDragEnterEvent* event);
    void Form1_DragDrop(QDropEvent* event);

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    QPushButton* button1 = nullptr;
    QPushButton* button2 = nullptr;
    QTreeWidget* treeView1 = nullptr;
    QWidget* panel1 = nullptr;
    QWidget* panel2 = nullptr;
    LoadingSign* loading_sign = nullptr;

    // Shared with the worker's thread, which keeps it alive as long as it runs.
    const std::shared_ptr<CalculationWorker> worker_state;

private:
    void InitializeComponent();
    void build_panel();
    void fill_tree();
    void accept_patterns();
    void paste_clipboard();
    void take_offer(const PatternOffer& offer);
    static QTreeWidgetItem* make_item(const PatternNode& node);

    bool loaded = false;
    bool paste_queued = false;  // a paste's read of the clipboard is queued
    qreal surface_ratio = 0;  // the device-pixel ratio the surface was made for
    std::unique_ptr<BackgroundThread> worker;
};

}  // namespace Tessarin
