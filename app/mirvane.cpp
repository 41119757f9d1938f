#include "mirvane.h"

#include "cells_file.h"
#include "life.h"
#include "load_notice.h"
#include "loading_sign.h"
#include "pace_controls.h"
#include "pattern_library.h"
#include "pattern_offer.h"
#include "pattern_tree.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDirIterator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

// Resources compiled into a static library must be registered by hand.
static void register_window_resources() { Q_INIT_RESOURCE(tessarin); }

// Every size the build rendered from the icon's SVG, as the desktop has them.
static QIcon window_icon() {
    QIcon icon;
    for (QDirIterator it(":/tessarin/icons", QDir::Files); it.hasNext();) icon.addFile(it.next());
    return icon;
}

namespace Tessarin {

Mirvane::Mirvane() : worker_state(std::make_shared<CalculationWorker>(this)) {
    InitializeComponent();
    init();
    data1->set_random();
    worker_state->set_animating(false);
    fill_tree();
    worker_state->set_generations(0);
    buffg_realloc();
}

// Teardown, in order:
// 1. Closing (Form1_FormClosing, and here again for a window destroyed
//    without being closed): the worker's close() turns animation off and
//    closes the command slot, so a load in progress gives way within a
//    piece of its file and no later command starts one.
// 2. Here: release() drops the surface under the surface lock and forgets
//    the window; the worker, at its next look (after its turn, or at the
//    lock), sees it and leaves its loop without painting.
// 3. finish() waits TEARDOWN_GRACE for the thread to end and joins it; a
//    thread stuck where no flag reaches is let go (main then ends without
//    static destructors, see BackgroundThread::left_running).
// 4. The thread's body drops its share of the worker's state as it ends;
//    whichever of the two owners lets go last frees it.
Mirvane::~Mirvane() {
    worker_state->close();
    worker_state->release();
    if (worker) worker->finish(TEARDOWN_GRACE);
}

void Mirvane::InitializeComponent() {
    setObjectName("Mirvane");
    setWindowTitle("Conway's Game of Life");
    register_window_resources();
    setWindowIcon(window_icon());
    // The worker's surface covers the client area; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(762, 541);
    build_panel();
    accept_patterns();
    // The pace's keys and the menu on the world; Next generation stops as Stop does.
    new PaceControls(this, *worker_state, findChild<QAction*>("paste"), [this] { button1_Click(); });
    loading_sign = new LoadingSign(std::shared_ptr<const LoadWatch>(worker_state, &worker_state->load_watch()), this);
    loading_sign->setGeometry(LoadingSign::place_in(size()));
}

void Mirvane::build_panel() {
    panel1 = new QWidget(this);
    panel1->setObjectName("panel1");
    panel1->setFixedWidth(200);
    auto* panel1_layout = new QVBoxLayout(panel1);
    panel1_layout->setContentsMargins(3, 3, 3, 3);
    panel1_layout->setSpacing(0);

    panel2 = new QWidget(panel1);
    panel2->setObjectName("panel2");
    panel2->setFixedHeight(79);
    auto* panel2_layout = new QVBoxLayout(panel2);
    panel2_layout->setContentsMargins(5, 5, 5, 5);
    panel2_layout->setSpacing(0);

    button1 = new QPushButton("Start", panel2);
    button1->setObjectName("button1");
    button1->setFixedHeight(21);
    button2 = new QPushButton("Set", panel2);
    button2->setObjectName("button2");
    button2->setFixedHeight(21);
    panel2_layout->addWidget(button1);
    panel2_layout->addStretch(1);
    panel2_layout->addWidget(button2);

    treeView1 = new PatternTree(panel1);
    treeView1->setObjectName("treeView1");
    // Keep the selection as visible when the tree loses focus.
    QPalette palette = treeView1->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    treeView1->setPalette(palette);
    panel1_layout->addWidget(panel2);
    panel1_layout->addWidget(treeView1, 1);

    auto* window_layout = new QHBoxLayout(this);
    window_layout->setContentsMargins(0, 0, 0, 0);
    window_layout->addWidget(panel1);
    window_layout->addStretch(1);

    // Enter presses a focused button as Space does.
    button1->setAutoDefault(true);
    button2->setAutoDefault(true);
    // Focus runs tree, Start, Set, and the window opens on the tree.
    setTabOrder(treeView1, button1);
    setTabOrder(button1, button2);
    treeView1->setFocus();
    connect(button1, &QPushButton::clicked, this, &Mirvane::button1_Click);
    connect(button2, &QPushButton::clicked, this, &Mirvane::button2_Click);
}

// Ctrl+V and Shift+Insert anywhere in the window paste; no control of ours
// uses either (the tree's type-ahead takes unmodified keys), and a control
// that did would take the key first. Drops land on the window, since no
// control of the panel accepts them.
void Mirvane::accept_patterns() {
    auto* paste = new QAction(this);
    paste->setObjectName("paste");
    paste->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    paste->setShortcutContext(Qt::WindowShortcut);
    addAction(paste);
    connect(paste, &QAction::triggered, this, &Mirvane::Form1_Paste);
    setAcceptDrops(true);
}

void Mirvane::fill_tree() {
    std::vector<PatternNode> nodes;
    nodes.push_back({":: 基本 ::", std::nullopt, {{"<clear>", std::nullopt, {}}, {"<random>", std::nullopt, {}}}});
    register_pattern_library(nodes);
    for (const PatternNode& node : nodes) treeView1->addTopLevelItem(make_item(node));
}

QTreeWidgetItem* Mirvane::make_item(const PatternNode& node) {
    auto* item = new QTreeWidgetItem(QStringList{node.text});
    if (node.tag) item->setData(0, Qt::UserRole, *node.tag);
    for (const PatternNode& child : node.children) item->addChild(make_item(child));
    return item;
}

void Mirvane::buffg_realloc() {
    surface_ratio = devicePixelRatioF();
    worker_state->replace_surface(size(), surface_ratio, palette().color(QPalette::Window));
}

void Mirvane::button1_Click() {
    if (worker_state->is_animating()) {
        worker_state->set_animating(false);
        button1->setText("Start");
    } else {
        worker_state->set_animating(true);
        button1->setText("Stop");
    }
}

void Mirvane::button2_Click() {
    const QList<QTreeWidgetItem*> selected = treeView1->selectedItems();
    if (selected.isEmpty() || selected.front()->childCount() > 0) return;
    const QTreeWidgetItem* node = selected.front();
    std::optional<QString> command = node->text(0);
    if (command != "<random>" && command != "<clear>") {
        const QVariant tag = node->data(0, Qt::UserRole);
        command = tag.typeId() == QMetaType::QString ? std::optional(tag.toString()) : std::nullopt;
    }
    if (command) worker_state->post({Command::Kind::Named, *command});
}

// The worker repaints the world at least every 100 ms; nothing to do here.
void Mirvane::Form1_Paint() {}

void Mirvane::Form1_Resize() { buffg_realloc(); }

// The first step of teardown (see ~Mirvane).
void Mirvane::Form1_FormClosing() { worker_state->close(); }

void Mirvane::Mirvane_Load() {
    worker_state->set_label_font(font());
    // The thread holds the shared state itself: if teardown has to let it
    // go, nothing it touches is freed under it.
    worker = std::make_unique<BackgroundThread>([state = worker_state] { state->worker_calc(); });
}

// Keys pressed while the clipboard was being read wait in the queue; the one
// read after them answers them all, since each would load what the
// clipboard holds then.
void Mirvane::Form1_Paste() {
    if (paste_queued) return;
    paste_queued = true;
    QMetaObject::invokeMethod(this, &Mirvane::paste_clipboard, Qt::QueuedConnection);
}

// A paste replaces whatever was pending or loading, so both go first: the
// text of a replaced paste is freed before the next is read.
void Mirvane::paste_clipboard() {
    paste_queued = false;
    worker_state->withdraw();
    take_offer(read_offer(QGuiApplication::clipboard()->mimeData(), OfferedBy::Paste));
}

void Mirvane::Form1_DragEnter(QDragEnterEvent* event) {
    if (offers_pattern(event->mimeData())) event->acceptProposedAction();
}

void Mirvane::Form1_DragDrop(QDropEvent* event) {
    worker_state->withdraw();
    const PatternOffer offer = read_offer(event->mimeData(), OfferedBy::Drop);
    take_offer(offer);
    if (offer.command) event->acceptProposedAction();
}

// What is no pattern at all is said at once; the worker says why a text or
// a file is not one.
void Mirvane::take_offer(const PatternOffer& offer) {
    if (offer.command)
        worker_state->post(*offer.command);
    else
        show_load_failure(this, offer.refusal);
}

void Mirvane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!loaded) {
        loaded = true;
        Mirvane_Load();
    }
}

void Mirvane::paintEvent(QPaintEvent* event) {
    // Moved to a screen of another scale: the surface must match its pixels.
    if (devicePixelRatioF() != surface_ratio) buffg_realloc();
    Form1_Paint();
    QPainter painter(this);
    worker_state->paint_onto(painter, event->rect());
}

void Mirvane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    loading_sign->setGeometry(LoadingSign::place_in(size()));
    Form1_Resize();
}

void Mirvane::closeEvent(QCloseEvent* event) {
    Form1_FormClosing();
    QWidget::closeEvent(event);
}

void Mirvane::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) worker_state->set_label_font(font());
}

void Mirvane::dragEnterEvent(QDragEnterEvent* event) { Form1_DragEnter(event); }

void Mirvane::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void Mirvane::dropEvent(QDropEvent* event) { Form1_DragDrop(event); }

}  // namespace Tessarin
