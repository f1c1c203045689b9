#pragma once

// The width rule of ComboBox2: the window is narrowed over the I/O panel so that exactly its
// first two, three or four columns are in view. The panel's screen object applies it to the
// window.

// Window width of the ComboBox2 position (0, 1, 2 -> 416, 616, 816), frame included, as the
// panel was drawn for a 16-pixel frame. Any other position follows the same comparisons
// (below 1 -> 416, above 1 -> 816).
int drawnWindowWidth(int position);

// The client width (QWidget::width) to give the main window for ComboBox2 position `position`,
// so that exactly columns 1-2, 1-3 or 1-4 of the panel are fully in view and not one pixel of
// the next column shows. `frameWidth` is the frame width around the client area as measured
// (frameGeometry().width() - width(); 0 without a window manager), `panelIndent` the panel's
// left edge in window coordinates. The drawn width minus the frame is kept whenever it fits,
// otherwise it is pulled into the range that shows the right columns.
int clientWidthFor(int position, int frameWidth, int panelIndent = 0);
