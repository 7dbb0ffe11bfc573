/*
 * Fits dialogs laid out at fixed pixel positions to the fonts they are shown in, and sets such
 * dialogs up. fitContainer works recursively: it fits nested containers first, widens
 * caption-bearing controls to their size hint, then moves whole columns right until no control
 * overlaps the one before it on the same rows. fitFixedLayout takes the widest of the window's own
 * width, its fitted content and its title, and fixes the window at that size. fixDialog runs that
 * fitting, then adds window flags, the help context, the Esc shortcut and centring.
 */
#include "cataloguer/export/FixedLayout.h"

#include "cataloguer/core/HelpKey.h"
#include "controls/ScreenCentre.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace kv {

namespace {

constexpr int gap = 8;

bool hasCaption(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) != nullptr ||
           qobject_cast<const QLabel *>(widget) != nullptr;
}

// Only direct child widgets that are shown, are not windows of their own and have a positive width
// take part, so hidden controls neither move nor widen anything.
QList<QWidget *> placedChildren(QWidget &container)
{
    QList<QWidget *> children;
    for (QObject *object : container.children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child != nullptr && !child->isWindow() && !child->isHidden() && child->width() > 0)
            children.append(child);
    }
    return children;
}

// Fits one container's children and returns the width its content needs.
int fitContainer(QWidget &container)
{
    const QList<QWidget *> children = placedChildren(container);
    for (QWidget *child : children) {
        // A child with placed children of its own is fitted first, so a group box is at least as
        // wide as its content before the columns around it move.
        if (!placedChildren(*child).isEmpty())
            child->resize(std::max(child->width(), fitContainer(*child)), child->height());
        if (hasCaption(child))
            child->resize(std::max(child->width(), child->sizeHint().width()), child->height());
    }
    // Columns by their designed left edge; each moves as far as the widest control before it needs.
    QMap<int, QList<QWidget *>> columns;
    for (QWidget *child : children)
        columns[child->x()].append(child);
    int shift = 0;
    // QMap orders the columns by left edge. Example: a label at x=10 widened to 120 and a control
    // at x=100 on the same rows gives needed = max(100, 10+120+8) = 138, so the shift is 38, and a
    // column at x=200 starts from 238.
    for (auto column = columns.begin(); column != columns.end(); ++column) {
        int needed = column.key() + shift;
        for (auto earlier = columns.begin(); earlier != column; ++earlier) {
            for (QWidget *before : earlier.value()) {
                for (QWidget *child : column.value()) {
                    // The row intervals are half-open, so controls that only touch top to bottom
                    // do not count as sharing a row.
                    const bool sameRow = before->y() < child->y() + child->height() &&
                                         child->y() < before->y() + before->height();
                    if (sameRow)
                        needed = std::max(needed, before->x() + before->width() + gap);
                }
            }
        }
        shift = needed - column.key();
        for (QWidget *child : column.value())
            child->move(needed, child->y());
    }
    int right = 0;
    for (QWidget *child : children)
        right = std::max(right, child->x() + child->width());
    // The gap is added once more as the right margin.
    return right + gap;
}

} // namespace

void fitFixedLayout(QWidget &window)
{
    // The whole caption in the title bar too, beside the window manager's buttons.
    QFont captionFont = window.font();
    captionFont.setBold(true);
    const int captionWidth = QFontMetrics(captionFont).horizontalAdvance(window.windowTitle()) + 140;
    // The width never shrinks; only the width changes, because the height is kept as designed.
    const int width = std::max({window.width(), fitContainer(window), captionWidth});
    window.setFixedSize(width, window.height());
}

void fixDialog(QDialog &dialog, QPushButton *cancelButton, int helpContext)
{
    // The dialog keeps its title, system menu and close button and gets no minimise or maximise
    // button.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    fitFixedLayout(dialog);
    helpKey::setHelpContext(&dialog, helpContext);
    // The hidden cancel button answers Esc wherever the focus is.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &dialog);
    // Esc goes through the cancel button's click, so whatever is connected to that button handles
    // it.
    QObject::connect(escape, &QShortcut::activated, cancelButton, &QPushButton::click);
    centreOnScreen(&dialog);
}

} // namespace kv
