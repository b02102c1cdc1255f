// SPDX-License-Identifier: MIT
#include "display_accessible.h"

#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

#include "entry_display.h"
#include "tedit.h"

namespace {
// Qt's AT-SPI bridge asks for the geometry of a range one character at a time, to whatever end
// the client names: an offset the display can never reach must cost next to nothing.
// Threat: another program on the accessibility bus (SECURITY.md).
constexpr int kLongestText = static_cast<int>(EntryDisplay::kCapacity);
}  // namespace

// The role stays that of a text field, so clients look for text in it; state() is what marks it as
// read-only. Taking a TEdit here is what makes the static casts of widget() below valid.
DisplayAccessible::DisplayAccessible(TEdit* display)
    : QAccessibleWidget(display, QAccessible::EditableText) {}

QAccessible::State DisplayAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.selectableText = false;
    return state;
}

// The value is the shown text; the name, description and other kinds come from Qt.
QString DisplayAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return Text();
    }
    return QAccessibleWidget::text(t);
}

void* DisplayAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        // The cast matters because the result is a void pointer: the text interface is a separate
        // base class, and its address inside the object may differ from that of this.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString DisplayAccessible::Text() const {
    return static_cast<const TEdit*>(widget())->text();
}

// The length itself is allowed, as the place after the last character. With three characters, -1
// becomes 0 and 9 becomes 3.
int DisplayAccessible::Clamped(int offset) const {
    return std::clamp(offset, 0, characterCount());
}

// An empty range for every index, in keeping with a selectionCount() of 0. Both outputs are set,
// so the caller never reads stale values.
void DisplayAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

int DisplayAccessible::selectionCount() const {
    return 0;
}

// The display has no selection and no cursor of its own, for anyone to set.
void DisplayAccessible::addSelection(int, int) {}
void DisplayAccessible::removeSelection(int) {}
void DisplayAccessible::setSelection(int, int, int) {}
void DisplayAccessible::setCursorPosition(int) {}
void DisplayAccessible::scrollToSubstring(int, int) {}

// Reported after the last character, so it follows the text's length: 3 for "123" and 0 for an
// empty display.
int DisplayAccessible::cursorPosition() const {
    return characterCount();
}

QString DisplayAccessible::text(int startOffset, int endOffset) const {
    const QString text = Text();
    const int length = static_cast<int>(text.size());
    // -1, as clients use it, and every other end past the text mean its end.
    const int end = endOffset < 0 || endOffset > length ? length : endOffset;
    // The end is settled first because it is the upper limit for the start. For "1234", 1 and -1
    // give "234", -5 and 2 give "12", and the reversed range 3 and 2 gives an empty string.
    const int start = std::clamp(startOffset, 0, end);
    return text.mid(start, end - start);
}

// Qt's own implementation finds the boundaries, here and in the next two methods; the offset is
// merely brought into range first. Unlike the end offset of text(), -1 therefore means the start.
QString DisplayAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    return QAccessibleTextInterface::textBeforeOffset(Clamped(offset), boundaryType, startOffset,
                                                      endOffset);
}

QString DisplayAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    return QAccessibleTextInterface::textAfterOffset(Clamped(offset), boundaryType, startOffset,
                                                     endOffset);
}

QString DisplayAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    return QAccessibleTextInterface::textAtOffset(Clamped(offset), boundaryType, startOffset,
                                                  endOffset);
}

int DisplayAccessible::characterCount() const {
    return static_cast<int>(Text().size());
}

// Rebuilds where the line of text is drawn from the widget's alignment, margins and font, and
// returns the character's box in screen coordinates.
QRect DisplayAccessible::characterRect(int offset) const {
    // This comes before any font measuring, so a far-off offset is turned away cheaply. The
    // capacity itself passes, being the place after the last character of a full display.
    if (offset < 0 || offset > kLongestText) {
        return {};
    }
    const auto* display = static_cast<const TEdit*>(widget());
    const QString text = display->text();
    // An offset past the current text but within the capacity counts as the place after its end: 5
    // in "123" is treated as 3.
    const int at = std::min(offset, static_cast<int>(text.size()));
    const QFontMetrics metrics = display->fontMetrics();
    const QRect area = display->contentsRect().marginsRemoved(display->textMargins());
    const QRect line =
        QStyle::alignedRect(display->layoutDirection(), display->alignment(),
                            QSize(metrics.horizontalAdvance(text), metrics.height()), area);
    // The place after the last character is where one more would go.
    const int width = at < text.size() ? metrics.horizontalAdvance(text.at(at)) : 1;
    // The left edge is the width of all the text before the character, measured as one piece.
    const QPoint topLeft(line.left() + metrics.horizontalAdvance(text.left(at)), line.top());
    return QRect(display->mapToGlobal(topLeft), QSize(width, line.height()));
}

// Takes a point in screen coordinates, as characterRect() returns them, and tries the characters
// from the left. The place after the last one is not tried, so a point there gives -1, as it does
// anywhere in an empty display.
int DisplayAccessible::offsetAtPoint(const QPoint& point) const {
    const int length = characterCount();
    for (int offset = 0; offset < length; ++offset) {
        if (characterRect(offset).contains(point)) {
            return offset;
        }
    }
    return -1;
}

// The whole text is one run without attributes whichever offset is asked for, so a client stepping
// from run to run is done after the first.
QString DisplayAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
