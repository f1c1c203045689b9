#pragma once

namespace dialogs {

// Makes modal QMessageBox boxes the default presenter of the message seam: what a program with
// windows calls once its QApplication exists.
void useMessageBoxes();

}  // namespace dialogs
