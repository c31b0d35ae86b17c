// The global find and replace over the bodies of all items, run on a worker thread with a
// connection of its own, and the state the rest of the store keeps while it runs.

#include "store/mDataBase.h"

#include "platform/Seam.h"
#include "platform/SqlStatement.h"
#include "platform/Wait.h"
#include "store/mDataBaseInternal.h"
#include "store/mItemBody.h"

#include <QFile>
#include <QPointer>
#include <QSqlDatabase>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace mDataBase {

namespace {

// Bodies are read in pages by key, so a large vault never sits in memory at once.
constexpr int kPageSize = 500;
// How long the waiting thread sleeps between two turns of its event loop, in ms.
constexpr int kPollMs = 5;

// Where a run is: until its commit begins it may be given up (Quit), and it then rolls back
// at its next step; a commit under way completes.
enum class Phase { Working, Committing, GivenUp };

// One run's outcome, written by its worker and read once it has finished.
struct Outcome {
    std::atomic<int64_t> searched{0};
    std::atomic<int64_t> total{0};
    std::atomic<Phase> phase{Phase::Working};
    bool committed = false;
    std::optional<QSqlError> error;
    std::vector<int32_t> changed;
};

// Whether a find and replace runs, and the readings on connections of their own under way.
struct RunState {
    std::mutex mutex;
    std::condition_variable changed;
    // The run waits for the readings under way to end, on the thread that started it: the
    // statements made from its event loop meanwhile go on (the run begins after them), and so
    // do the readings begun meanwhile, which it waits for as well.
    bool starting = false;
    // The run's worker holds the datafile: statements and readings wait for its end.
    bool running = false;
    QThread* startedBy = nullptr;
    int readings = 0;
    // What waits for the end, run from the event loop afterwards (the starting thread only).
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterwards;
    // The run's progress and whom to tell, at every wait's turn on the starting thread (also a
    // wait of a timer's statement inside the run's own wait).
    Outcome* outcome = nullptr;
    const FindReplaceProgress* progress = nullptr;
    int64_t shown = -1;
};

RunState& state() {
    static RunState s;
    return s;
}

platform::Seam<std::function<void(FindReplaceStep, sqlite3*)>>& stepWatch() {
    static platform::Seam<std::function<void(FindReplaceStep, sqlite3*)>> seam;
    return seam;
}

void sStepDone(FindReplaceStep step, sqlite3* db) {
    if (const auto& watch = stepWatch().get())
        watch(step, db);
}

bool fGivenUp(const Outcome& outcome) {
    return outcome.phase.load() == Phase::GivenUp;
}

// Gives the run up unless its commit has begun.
void sGiveUp(Outcome& outcome) {
    Phase working = Phase::Working;
    outcome.phase.compare_exchange_strong(working, Phase::GivenUp);
}

// Gives up the run under way, if any (state's mutex held).
void sGiveUpRunning() {
    if (state().running && state().outcome)
        sGiveUp(*state().outcome);
}

// The run's wait for a datafile another program holds: SQLite's busy time, in short sleeps
// that end as soon as the run is given up.
struct BusyWait {
    const Outcome* outcome = nullptr;
    int timeoutMs = 0;
    std::chrono::steady_clock::time_point since;
};

int sBusyTurn(void* data, int turns) {
    auto* wait = static_cast<BusyWait*>(data);
    const auto now = std::chrono::steady_clock::now();
    if (turns == 0)
        wait->since = now;
    const auto left = std::chrono::milliseconds(wait->timeoutMs) -
                      std::chrono::duration_cast<std::chrono::milliseconds>(now - wait->since);
    if (fGivenUp(*wait->outcome) || left.count() <= 0)
        return 0;
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(kPollMs)));
    return 1;
}

// A file as the system tells it apart from every other: its device and inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> fIdentityAt(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

// True when the datafile at `datafile` is still the file `identity` names, and the file the
// connection `db` has open is the one at that path (SQLite's own test: the inode it holds
// against the path's).
bool fStillTheDatafile(sqlite3* db, const QString& datafile, const FileIdentity& identity) {
    int moved = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0)
        return false;
    return fIdentityAt(datafile) == identity;
}

// A name of its own for every run's connection.
QString fUniqueConnectionName() {
    static std::atomic<quint64> next{0};
    return QStringLiteral("kestova-find-replace-%1").arg(++next);
}

// How many threads at most search the bodies of a page at once (each holds a body and its
// replaced form: some 150 MB for a note of 20 MB).
constexpr int kMostThreads = 4;
// The stored bytes searched at once at most (a batch ends with the body that passes it):
// three notes of 20 MB, or a page of small ones.
constexpr qsizetype kBatchBytes = 96'000'000;

// Replaces in each of `bodies` (the stored values' bytes), on several threads when there are
// several: each becomes its replaced form, or null when it holds no match (or must not be
// touched). `outcome.searched` counts the bodies done. False when the run was given up
// meanwhile: the bodies are then left part done. An error of any body is thrown here, after
// every thread has ended.
bool fReplaceInBodies(std::vector<QByteArray>& bodies, const QString& findText, const QString& replacement,
                      Outcome& outcome) {
    std::atomic<int64_t>& searched = outcome.searched;
    std::atomic<size_t> next{0};
    std::mutex failed;
    std::exception_ptr escaped;
    auto work = [&] {
        for (size_t i = next++; i < bodies.size(); i = next++) {
            if (fGivenUp(outcome)) {
                next = bodies.size();
                break;
            }
            try {
                bodies[i] = mItemBody::fReplaceInStoredBytes(bodies[i], findText, replacement);
            } catch (...) {
                const std::lock_guard lock(failed);
                if (!escaped)
                    escaped = std::current_exception();
                next = bodies.size();
            }
            ++searched;
        }
    };
    const int helpers =
        std::min({kMostThreads, QThread::idealThreadCount(), static_cast<int>(bodies.size())}) - 1;
    std::vector<std::thread> threads;
    for (int h = 0; h < helpers; ++h)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    if (escaped)
        std::rethrow_exception(escaped);
    return !fGivenUp(outcome);
}

// The error of a run given up: none the user is told of.
QSqlError fGivenUpError() {
    return QSqlError(QString(), QStringLiteral("given up"), QSqlError::UnknownError);
}

// The run itself, on the connection `db` to `datafile` (the file `identity` names): the
// statements the vault connection ran before, in one transaction; any failure rolls every
// change back, and so does a datafile moved away or replaced before the commit.
void sRun(sqlite3* db, const QString& datafile, const FileIdentity& identity, const QString& findText,
          const QString& replacement, Outcome& outcome) {
    auto execute = [db, &datafile](const QString& sql, const QVariantList& values) {
        return internal::fExecuteOn(db, datafile, sql, values, nullptr);
    };
    if ((outcome.error = execute(QStringLiteral("BEGIN"), {})))
        return;
    auto fail = [&](QSqlError error) {
        execute(QStringLiteral("ROLLBACK"), {});
        outcome.changed.clear();
        outcome.error = std::move(error);
    };
    sStepDone(FindReplaceStep::Begun, db);
    {
        platform::SqlStatement count(db, QStringLiteral("SELECT count(*) FROM bas_vau_main"));
        if (!count.next()) {
            fail(internal::fStatementError(count, datafile));
            return;
        }
        outcome.total = count.integer(0);
    }
    qlonglong lastKey = std::numeric_limits<qlonglong>::min();
    for (;;) {
        // The rows of a page as SQLite steps to them: each body is copied once, as the bytes
        // the datafile holds.
        platform::SqlStatement page(
            db, QStringLiteral(
                    "SELECT vau_pk, vau_data FROM bas_vau_main WHERE vau_pk > ? ORDER BY vau_pk LIMIT ?"));
        if (!page.bind({lastKey, kPageSize})) {
            fail(internal::fStatementError(page, datafile));
            return;
        }
        // The bodies in batches of about kBatchBytes, searched on several threads, then written
        // in the order of their keys, as they were read.
        std::vector<qlonglong> keys;
        std::vector<QByteArray> bodies;
        qsizetype held = 0;
        const auto searchAndWrite = [&]() -> bool {
            if (!fReplaceInBodies(bodies, findText, replacement, outcome)) {
                fail(fGivenUpError());
                return false;
            }
            for (size_t i = 0; i < keys.size(); ++i) {
                if (fGivenUp(outcome)) {
                    fail(fGivenUpError());
                    return false;
                }
                if (bodies[i].isNull())
                    continue;
                if (auto error = execute(
                        QStringLiteral("UPDATE bas_vau_main SET vau_data = ? WHERE vau_pk = ?"),
                        {QVariant::fromValue(platform::SqlText{std::exchange(bodies[i], {})}), keys[i]})) {
                    fail(std::move(*error));
                    return false;
                }
                outcome.changed.push_back(int32_t(keys[i]));
            }
            keys.clear();
            bodies.clear();
            held = 0;
            return true;
        };
        while (page.next()) {
            if (fGivenUp(outcome)) {
                fail(fGivenUpError());
                return;
            }
            lastKey = page.integer(0);
            keys.push_back(lastKey);
            bodies.push_back(page.bytes(1));
            held += bodies.back().size();
            if (held >= kBatchBytes && !searchAndWrite())
                return;
        }
        if (page.failed()) {
            fail(internal::fStatementError(page, datafile));
            return;
        }
        if (keys.empty())
            break;
        if (!searchAndWrite())
            return;
    }
    sStepDone(FindReplaceStep::Written, db);
    // The file the run wrote into must still be the vault's: a datafile moved away or replaced
    // meanwhile keeps its bytes, and the file now at the vault's path is never written.
    if (!fStillTheDatafile(db, datafile, identity)) {
        fail(internal::fMovedError());
        return;
    }
    // From here on the run completes: a Quit asked now waits for the commit.
    if (Phase working = Phase::Working; !outcome.phase.compare_exchange_strong(working, Phase::Committing)) {
        fail(fGivenUpError());
        return;
    }
    sStepDone(FindReplaceStep::Committing, db);
    if (auto error = execute(QStringLiteral("COMMIT"), {})) {
        fail(std::move(*error));
        return;
    }
    outcome.committed = true;
}

// Opens a connection of its own to the datafile on the calling (worker) thread, runs, and
// closes and removes the connection. The datafile is never created: a missing one fails. The
// connection waits up to `busyTimeoutMs` for a datafile another program holds, unless the run
// is given up meanwhile.
void sRunOnOwnConnection(const QString& datafile, const FileIdentity& identity, const QString& findText,
                         const QString& replacement, int busyTimeoutMs, Outcome& outcome) {
    const QString name = fUniqueConnectionName();
    std::exception_ptr escaped;
    BusyWait busy{&outcome, busyTimeoutMs, {}};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(datafile).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        try {
            if (db.open()) {
                sqlite3_busy_handler(platform::fHandleOf(db), sBusyTurn, &busy);
                // The pages the run writes stay in memory up to the vault connection's page
                // cache (no spill into the datafile before the commit), while the pages it
                // only reads, each once, take turns in a few buffers: a fresh connection's page
                // cache is new memory, and every page of it the system must hand out anew
                // costs a small vault more than reading the page does.
                platform::SqlStatement(db, QStringLiteral("PRAGMA cache_spill = 20000")).run();
                platform::SqlStatement(db, QStringLiteral("PRAGMA cache_size = 64")).run();
                sRun(platform::fHandleOf(db), datafile, identity, findText, replacement, outcome);
            } else {
                outcome.error = db.lastError();
            }
        } catch (...) {
            // Closed without a commit, the transaction is undone.
            escaped = std::current_exception();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (escaped)
        std::rethrow_exception(escaped);
}

// Other threads sleep up to kPollMs for `done`; the thread that started the run waits for it
// on the GUI thread's one wait, which turns the event loop without user input, sleeping up to
// kPollMs for `done` between its turns and showing how far the run is. Quit asked meanwhile
// gives the run up (unless its commit has begun), and the wait goes on for its end; a wait for
// readings before the run begins ends on it (`done` names the request there).
template <typename Done> void sWaitTurn(std::unique_lock<std::mutex>& lock, Done done) {
    if (QThread::currentThread() != state().startedBy) {
        state().changed.wait_for(lock, std::chrono::milliseconds(kPollMs), done);
        return;
    }
    lock.unlock();
    platform::waitWithoutUserInputUntil(
        [&] {
            const std::lock_guard turn(state().mutex);
            return done();
        },
        [&] {
            std::unique_lock turn(state().mutex);
            if (platform::fQuitRequested())
                sGiveUpRunning();
            if (state().changed.wait_for(turn, std::chrono::milliseconds(kPollMs), done))
                return;
            RunState& s = state();
            const FindReplaceProgress* progress = s.running && s.outcome ? s.progress : nullptr;
            const int64_t searched = progress ? s.outcome->searched.load() : -1;
            const int64_t total = progress ? s.outcome->total.load() : 0;
            const bool tell = progress && *progress && searched != s.shown;
            if (tell)
                s.shown = searched;
            turn.unlock();
            if (tell)
                (*progress)(searched, total);
        });
    lock.lock();
}

void sRunAfterwards() {
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterwards;
    {
        const std::lock_guard lock(state().mutex);
        afterwards.swap(state().afterwards);
    }
    for (auto& [context, then] : afterwards) {
        if (context)
            QMetaObject::invokeMethod(context.data(), std::move(then), Qt::QueuedConnection);
    }
}

} // namespace

namespace internal {

OwnConnectionReading::OwnConnectionReading() {
    std::unique_lock lock(state().mutex);
    while (state().running)
        sWaitTurn(lock, [] { return !state().running; });
    ++state().readings;
}

OwnConnectionReading::~OwnConnectionReading() {
    {
        const std::lock_guard lock(state().mutex);
        --state().readings;
    }
    state().changed.notify_all();
}

} // namespace internal

bool fFindReplaceRunning() {
    const std::lock_guard lock(state().mutex);
    return state().starting || state().running;
}

std::function<void(FindReplaceStep, sqlite3*)>
SETpFindReplaceStepWatch(std::function<void(FindReplaceStep, sqlite3*)> watch) {
    return stepWatch().install(std::move(watch));
}

void sWaitForFindReplace() {
    std::unique_lock lock(state().mutex);
    while (state().running)
        sWaitTurn(lock, [] { return !state().running; });
}

void sGiveUpFindReplace() {
    {
        const std::lock_guard lock(state().mutex);
        sGiveUpRunning();
    }
    sWaitForFindReplace();
}

void sAfterFindReplace(QObject* context, std::function<void()> then) {
    {
        const std::lock_guard lock(state().mutex);
        if (state().starting || state().running) {
            state().afterwards.emplace_back(context, std::move(then));
            return;
        }
    }
    if (context)
        then();
}

int32_t fUpdateItemFindReplace(const QString& findText, const QString& replacement, QString* whyFailed,
                               std::vector<int32_t>* changedKeys, const FindReplaceProgress& progress) {
    if (whyFailed)
        whyFailed->clear();
    if (changedKeys)
        changedKeys->clear();
    sWaitForFindReplace(); // one run at a time
    if (!internal::fHandle())
        return -1;
    // The worker opens the datafile by its path: once the file the vault connection holds was
    // moved or replaced, the path names another file, which is never written.
    const QString datafile = internal::fDatafilePath();
    // The file at the path now, checked to be the one the vault connection holds; the worker
    // writes into it only while it is still there.
    const std::optional<FileIdentity> identity = fIdentityAt(datafile);
    if (internal::fDatafileHasMoved() || !identity) {
        if (whyFailed)
            *whyFailed = fWhyFailedText(internal::fMovedError());
        return -1;
    }

    // Readings on connections of their own that are under way end first; from then on the
    // vault connection's statements wait.
    Outcome outcome;
    const int busyTimeoutMs = GETpBusyTimeout();
    {
        std::unique_lock lock(state().mutex);
        state().starting = true;
        state().startedBy = QThread::currentThread();
        while (state().readings > 0 && !platform::fQuitRequested())
            sWaitTurn(lock, [] { return state().readings == 0 || platform::fQuitRequested(); });
        state().starting = false;
        // Quit asked before the run began: it never begins.
        if (platform::fQuitRequested()) {
            lock.unlock();
            sRunAfterwards();
            return -1;
        }
        state().running = true;
        state().outcome = &outcome;
        state().progress = &progress;
        state().shown = -1;
    }
    std::exception_ptr escaped;
    std::thread worker([&] {
        try {
            sRunOnOwnConnection(datafile, *identity, findText, replacement, busyTimeoutMs, outcome);
        } catch (...) {
            // Closing the connection without a commit has undone the run; the error is the
            // GUI thread's to handle, as any error of a handler is.
            escaped = std::current_exception();
        }
        {
            const std::lock_guard lock(state().mutex);
            state().running = false;
            state().outcome = nullptr;
            state().progress = nullptr;
        }
        state().changed.notify_all();
    });
    sWaitForFindReplace();
    worker.join();
    sRunAfterwards();
    if (escaped)
        std::rethrow_exception(escaped);

    if (!outcome.committed) {
        if (whyFailed && outcome.error)
            *whyFailed = fWhyFailedText(*outcome.error);
        return -1;
    }
    const auto count = int32_t(outcome.changed.size());
    if (changedKeys)
        *changedKeys = std::move(outcome.changed);
    return count;
}

} // namespace mDataBase
