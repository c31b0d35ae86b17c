#pragma once

#include <cstdint>
#include <functional>

class QObject;

namespace platform {
class ListBase;
}

// Taking documents out of the vault to the Desktop, for every window with a documents list
// (the main window's documents pane, the grid view): the list's loop, the question and the
// messages around the store's operation. In such a list the text of column 0 is
// the document's shown name, its cell tag the disk name and the row tag the document key.
namespace mDocumentsOut {

struct Options {
    // Copy leaves the vault as it was; otherwise the files are moved and their records go.
    bool copy = false;
    // The pause after each row visited, while the other work of the program goes on.
    double pauseSeconds = 0;
    // The item whose documents the list shows, and the window it is in: the other windows
    // are told when records of its documents go.
    int32_t itemPk = 0;
    QObject* from = nullptr;
    // Runs after the last row, before the closing message (the loop still counts as busy).
    std::function<void()> afterLoop;
};

// Visits the selected rows of `list` from the last to the first and takes each document out
// to the Desktop through the store's one operation (mDocumentFiles::fTakeOut: its disk name
// or the next free name "name (2).ext", nothing ever replaced, the file placed before its
// record goes and removed from the documents folder last), and shows what it decided: a row
// whose record went leaves the list; a file that cannot be found is named in a warning and
// keeps its record; when the command moves and the documents folder can be listed but no
// file of the name is in it (nothing there, or an entry that is no file), one question per
// document, naming it, the folder looked in and what stands there instead, offers to remove
// its record: keeping it is the default (a changed documents folder or a disk that is not
// mounted looks the same as a gone file), and only "Remove Record" deletes it and its row. A
// failed transfer shows its error text with the document's shown name and the cause; a
// record that could not be deleted is named in a warning (with the Desktop's copy when it
// could not go). When records went, the other windows are told (mWindowLinks::sItemChanged).
// The closing message comes only when files were transferred and speaks only of them.
// `busy` is set for the whole run (see mDocumentTransfer::BusyScope); user input waits
// until the run is over. Returns the number of files transferred.
int fTakeOut(platform::ListBase& list, const Options& options, bool& busy);

} // namespace mDocumentsOut
