#pragma once

#include "app/cAutoUpdate.h"
#include "app/ui/KestovaWindow.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

// The download window "Downloading ...": the release's name, a progress bar, the progress in
// megabytes and a Cancel button. It holds the checker whose download it shows. It has no
// window name, so it keeps no place in the window-position cache and paints no gradient.
class wAutoUpdate : public KestovaWindow {
    Q_OBJECT
public:
    // The one download window, created and shown when none is open.
    static wAutoUpdate* instance();
    static bool exists();

    // Makes the download window follow `checker`: it opens when a download starts and shows
    // the release's name, the progress, an error code or closes when the archive is in place.
    // A window the user closed meanwhile opens afresh at the next progress.
    static void sFollow(cAutoUpdate* checker);

    // Stores the checker whose download the window shows, replacing any earlier one.
    void Associate(cAutoUpdate* checker);
    cAutoUpdate* Updater() const { return m_updater; }

    QProgressBar* pbDownload() const { return m_pbDownload; }
    QLabel* stTitle() const { return m_stTitle; }
    QLabel* stProgress() const { return m_stProgress; }
    QPushButton* btnCancel() const { return m_btnCancel; }

    void btnCancel_Action();
    // Shows what has arrived against the announced length (-1: not announced).
    void sShowProgress(qint64 received, qint64 total);

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    friend wAutoUpdate* windowInstance<wAutoUpdate>();
    wAutoUpdate();
    ~wAutoUpdate() override;

    QPointer<cAutoUpdate> m_updater;
    QLabel* m_stTitle = nullptr;
    QProgressBar* m_pbDownload = nullptr;
    QLabel* m_stProgress = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
