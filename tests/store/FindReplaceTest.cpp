#include "common/VaultFixture.h"

#include "platform/rtf/Base64Lines.h"
#include "platform/rtf/RtfVisibleText.h"
#include "store/ItemRow.h"
#include "store/mDataBase.h"
#include "store/mDataBaseInternal.h"
#include "store/mItemBody.h"
#include "store/mItemReadOnly.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <thread>

using namespace storetest;

namespace {

const QString kHead =
    QStringLiteral("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl\\red0\\green0"
                   "\\blue0;}\\uc0 \\ql\\b0\\i0\\ul0\\f0\\cf0\\fs24 ");

QString stored(const QString& text) {
    return mItemBody::fEncode(text.toUtf8());
}
QString rtf(const QString& runs) {
    return stored(kHead + runs + QStringLiteral("}"));
}
QString decoded(const QString& storedValue) {
    return QString::fromUtf8(mItemBody::fDecode(storedValue));
}

// The stored bodies of the datafile at `path` by key, read with a connection of its own.
std::vector<QString> bodiesIn(const QString& path) {
    std::vector<QString> bodies;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT vau_data FROM bas_vau_main ORDER BY vau_pk", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW)
            bodies.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return bodies;
}

// Ends the test process with a failure when it is still alive after `seconds`: for a wait
// that, broken, never returns (nothing else would end the test then).
class Watchdog {
public:
    Watchdog(const char* what, int seconds)
        : m_thread([this, what, seconds] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
                  std::fprintf(stderr, "FAILED: %s: still waiting after %d s\n", what, seconds);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};

class FindReplace : public VaultTest {
protected:
    int32_t add(const QString& body) {
        return mDataBase::fInsertItem(1, 0, 1, QStringLiteral("Single"), QStringLiteral("T"), QString(),
                                      body);
    }
    QString body(int32_t pk) {
        return scalar(QStringLiteral("SELECT vau_data FROM bas_vau_main WHERE vau_pk = ?"), {pk}).toString();
    }
    QStringList everything() {
        QStringList all;
        for (int32_t pk : m_keys)
            all << row(QStringLiteral("SELECT * FROM bas_vau_main WHERE vau_pk = ?"), {pk});
        return all;
    }
    std::vector<int32_t> m_keys;
};

TEST_F(FindReplace, ChangesVisibleTextOnly) {
    const QString encrypted =
        QStringLiteral("***ENCRYPTED***\r") + QStringLiteral("cGxhbiBQTEFO").repeated(3);
    struct Case {
        QString name;
        QString before; // stored body
        QString find;
        QString replacement;
        QString after; // expected stored body; empty: unchanged
    };
    const Case cases[] = {
        {"words in several cases", rtf("The plan is a Plan\\par PLAN b"), "plan", "Goal",
         rtf("The Goal is a Goal\\par Goal b")},
        {"control word is no text", rtf("compare\\par pa\\b r\\b0 x"), "par", "X",
         rtf("comXe\\par X\\b \\b0 x")},
        {"font name stays", rtf("Plain text"), "arial", "Verdana", {}},
        {"font name as text", rtf("Arial font"), "ARIAL", "Verdana", rtf("Verdana font")},
        {"encrypted item", encrypted, "plan", "Goal", {}},
        {"encrypted marker", encrypted, "ENCRYPTED", "open", {}},
        // An encrypted item saved from the editor: RTF whose visible text is the encrypted form.
        {"encrypted item as RTF", rtf("***ENCRYPTED***\\par QUJDcGxhbg=="), "QUJD", "x", {}},
        {"encrypted item as RTF, lower case", rtf("***encrypted***\\par plan"), "plan", "x", {}},
        {"encrypted item as plain text", stored("***Encrypted***\nQUJDplan"), "plan", "x", {}},
        {"marker later in the text", rtf("not ***ENCRYPTED plan"), "plan", "goal",
         rtf("not ***ENCRYPTED goal")},
        {"plain text stays plain", stored("A plain plan"), "PLAN", "{goal}", stored("A plain {goal}")},
        {"replacement escaped", rtf("say hi"), "hi", "\\{é€}", rtf("say \\\\\\{\\u233\\u8364\\}")},
        {"no match", rtf("nothing here"), "zebra", "x", {}},
    };
    for (const Case& c : cases)
        m_keys.push_back(add(c.before));
    const QStringList before = everything();

    // Each case on its own vault state: run, check, undo by writing the original body back.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int32_t n = mDataBase::fUpdateItemFindReplace(c.find, c.replacement);
        SCOPED_TRACE(c.name.toStdString());
        const int32_t pk = m_keys[i];
        if (c.after.isEmpty()) {
            EXPECT_EQ(body(pk), c.before);
        } else {
            EXPECT_EQ(decoded(body(pk)), decoded(c.after));
            EXPECT_EQ(body(pk), c.after);
            EXPECT_GE(n, 1);
        }
        for (size_t j = 0; j < std::size(cases); ++j)
            exec(QStringLiteral("UPDATE bas_vau_main SET vau_data = ? WHERE vau_pk = ?"),
                 {cases[j].before, m_keys[j]});
    }
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST_F(FindReplace, CountsItemsAndKeepsTokensAndDates) {
    m_keys = {add(rtf("plan plan plan")), add(rtf("Plan")), add(rtf("other")), add(stored("PLAN"))};
    ASSERT_EQ(mDataBase::fUpdateItem(QStringLiteral("Virgin"), 0, 1, QString(), QStringLiteral("T"),
                                     QString(), rtf("a plan"), 1, m_keys[1]),
              m_keys[1]);
    QStringList expected = everything();
    EXPECT_EQ(mDataBase::fUpdateItemFindReplace(QStringLiteral("plan"), QStringLiteral("idea")), 3);
    const QStringList after = everything();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 11; ++c) {
            if (c == 10 && r != 2)
                continue; // the body of a changed item
            EXPECT_EQ(after[r * 11 + c], expected[r * 11 + c]) << r << "," << c;
        }
    }
    EXPECT_EQ(decoded(body(m_keys[1])), kHead + QStringLiteral("a idea}"));
    // Written as text, as every body is.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM bas_vau_main WHERE typeof(vau_data) <> 'text'")).toInt(),
        0);
    // The window that held the item before the run can still save it.
    EXPECT_EQ(mDataBase::fUpdateItem(expected[11 + 1], 0, 1, QString(), QStringLiteral("T"), QString(),
                                     rtf("mine"), 1, m_keys[1]),
              m_keys[1]);
}

// The brackets around a footnote or comment are the reader's, not the body's: a body whose
// only matches hold one is neither written nor counted among the records updated.
TEST_F(FindReplace, ANotesBracketsAreNoTextToReplaceOrCount) {
    m_keys = {add(stored("{\\rtf1\\ansi Text{\\footnote note one} end}")),
              add(stored("{\\rtf1\\ansi Text{\\*\\annotation note one} end}")),
              add(stored("{\\rtf1\\ansi A [note] typed{\\footnote note two}}")), add(stored("plain [note]"))};
    const QStringList before = everything();
    const struct {
        const char* find;
        int32_t count;
        const char* typed; // the body with brackets typed as its editor shows it afterwards
    } cases[] = {
        {"[", 2, "A xnote] typed[note two]"},          {"]", 2, "A [notex typed[note two]"},
        {"[note", 2, "A x] typed[note two]"},          {"one]", 0, "A [note] typed[note two]"},
        {"[note one]", 0, "A [note] typed[note two]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        std::vector<int32_t> changed;
        EXPECT_EQ(mDataBase::fUpdateItemFindReplace(c.find, QStringLiteral("x"), nullptr, &changed), c.count);
        const std::vector<int32_t> typed{m_keys[2], m_keys[3]};
        EXPECT_EQ(changed, c.count ? typed : std::vector<int32_t>());
        // The bodies with notes only are as they were, byte for byte.
        EXPECT_EQ(everything().mid(0, 22), before.mid(0, 22));
        EXPECT_EQ(storetest::shownBodyText(body(m_keys[2])), QString::fromLatin1(c.typed));
        for (size_t j = 0; j < m_keys.size(); ++j)
            exec(QStringLiteral("UPDATE bas_vau_main SET vau_data = ? WHERE vau_pk = ?"),
                 {before[qsizetype(j) * 11 + 10], m_keys[j]});
    }
    EXPECT_EQ(everything(), before);
}

TEST_F(FindReplace, EmptyTableAndEmptyFindChangeNothing) {
    EXPECT_EQ(mDataBase::fUpdateItemFindReplace(QStringLiteral("plan"), QStringLiteral("x")), 0);
    m_keys = {add(rtf("plan"))};
    EXPECT_EQ(mDataBase::fUpdateItemFindReplace(QString(), QStringLiteral("x")), 0);
    EXPECT_EQ(body(m_keys[0]), rtf("plan"));
}

TEST_F(FindReplace, AFailingStatementRollsEverythingBack) {
    exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < 1200; ++i) // more than one page of bodies
        m_keys.push_back(add(rtf(QStringLiteral("plan %1").arg(i))));
    exec(QStringLiteral("COMMIT"));
    const QStringList before = everything();
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON bas_vau_main WHEN NEW.vau_pk = ? "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")
             .replace(QStringLiteral("?"), QString::number(m_keys[1100])));
    std::vector<int32_t> changed = {7};
    EXPECT_EQ(
        mDataBase::fUpdateItemFindReplace(QStringLiteral("plan"), QStringLiteral("goal"), nullptr, &changed),
        -1);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(changed.empty()); // nothing was changed, so nobody is told of anything
    // The connection is usable afterwards, and a run without the failure changes every item.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(
        mDataBase::fUpdateItemFindReplace(QStringLiteral("plan"), QStringLiteral("goal"), nullptr, &changed),
        1200);
    EXPECT_EQ(changed, m_keys);
    EXPECT_EQ(decoded(body(m_keys[1100])), kHead + QStringLiteral("goal 1100}"));
}

// The run goes on a worker: the calling thread's event loop turns meanwhile (a timer fires and
// the bodies searched are told), a statement of the vault connection made then waits for the
// commit, and so does a reading on a connection of its own begun then; the result is the same.
TEST_F(FindReplace, TheEventLoopTurnsDuringARunAndReadersWaitForItsCommit) {
    // Two long notes of short paragraphs (a pasted log), with one match each, and small ones.
    QString log;
    for (int i = 0; log.size() < 6'000'000; ++i)
        log += QStringLiteral("line %1 of the log\\par ").arg(i);
    m_keys = {add(rtf(QStringLiteral("the plan ") + log)), add(rtf("a plan")), add(rtf("nothing")),
              add(rtf(log + QStringLiteral(" last plan")))};
    const QString datafile = mItemReadOnly::fVaultDatafile();

    std::vector<std::pair<int64_t, int64_t>> told;
    int firedWhileRunning = 0;
    std::optional<QString> readDuringTheRun;
    std::future<mItemReadOnly::StoredBody> ownConnectionRead;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!mDataBase::fFindReplaceRunning())
            return;
        ++firedWhileRunning;
        if (firedWhileRunning == 2) {
            ownConnectionRead = std::async(std::launch::async, [datafile, key = m_keys[1]] {
                return mItemReadOnly::fReadStoredBody(datafile, key);
            });
            // Waits for the commit, then reads the rewritten body.
            const std::optional<RecordSet> rs = mDataBase::fFetchItembyPk(m_keys[1]);
            EXPECT_FALSE(mDataBase::fFindReplaceRunning());
            if (rs)
                readDuringTheRun = ItemRow::fromRecord(*rs).data;
        }
    });
    timer.start();
    std::vector<int32_t> changed;
    const int32_t n = mDataBase::fUpdateItemFindReplace(
        QStringLiteral("plan"), QStringLiteral("goal"), nullptr, &changed,
        [&](int64_t searched, int64_t total) { told.emplace_back(searched, total); });
    timer.stop();

    EXPECT_EQ(n, 3);
    EXPECT_EQ(changed, (std::vector<int32_t>{m_keys[0], m_keys[1], m_keys[3]}));
    EXPECT_FALSE(mDataBase::fFindReplaceRunning());
    EXPECT_GE(firedWhileRunning, 2);
    // The bodies searched of all, rising; the whole is known once the run has counted them.
    bool partWay = false;
    for (size_t i = 0; i < told.size(); ++i) {
        const auto [searched, total] = told[i];
        EXPECT_TRUE(total == 4 || (total == 0 && searched == 0)) << searched << " of " << total;
        EXPECT_TRUE(i == 0 || searched > told[i - 1].first);
        partWay = partWay || (searched > 0 && searched < total);
    }
    EXPECT_TRUE(partWay);
    EXPECT_EQ(readDuringTheRun, std::optional<QString>(rtf("a goal")));
    ASSERT_TRUE(ownConnectionRead.valid());
    const mItemReadOnly::StoredBody read = ownConnectionRead.get();
    EXPECT_EQ(read.result, mItemReadOnly::StoredBody::Result::Read) << read.error.toStdString();
    EXPECT_EQ(read.data, rtf("a goal"));
    EXPECT_EQ(body(m_keys[3]), rtf(log + QStringLiteral(" last goal")));
    EXPECT_EQ(body(m_keys[2]), rtf("nothing"));
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

// Work that reads the vault asked for during a run goes after the commit, from the event loop;
// with no run, at once.
TEST_F(FindReplace, WorkAskedForDuringARunFollowsTheCommit) {
    int atOnce = 0;
    QObject context;
    mDataBase::sAfterFindReplace(&context, [&] { ++atOnce; });
    EXPECT_EQ(atOnce, 1);

    QString log;
    for (int i = 0; log.size() < 2'000'000; ++i)
        log += QStringLiteral("line %1 ").arg(i);
    m_keys = {add(rtf(QStringLiteral("plan ") + log))};
    std::vector<QString> seen;
    auto gone = std::make_unique<QObject>();
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!mDataBase::fFindReplaceRunning() || !seen.empty())
            return;
        seen.push_back(QStringLiteral("asked"));
        mDataBase::sAfterFindReplace(&context, [&] { seen.push_back(body(m_keys[0])); });
        mDataBase::sAfterFindReplace(gone.get(), [&] { seen.push_back(QStringLiteral("gone")); });
        gone.reset();
    });
    timer.start();
    EXPECT_EQ(mDataBase::fUpdateItemFindReplace(QStringLiteral("plan"), QStringLiteral("goal")), 1);
    timer.stop();
    ASSERT_EQ(seen, std::vector<QString>{QStringLiteral("asked")});
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("asked"), rtf(QStringLiteral("goal ") + log)}));
}

// The run begins once the readings on connections of their own under way have ended, the event
// loop turning meanwhile: a statement of the vault connection made from that loop goes on (the
// run has not begun), and the run then ends with its count.
TEST_F(FindReplace, AStatementMadeWhileTheRunWaitsForAReadingReturns) {
    m_keys = {add(rtf("a plan")), add(rtf("nothing"))};
    std::promise<void> held;
    std::promise<void> release;
    std::thread reader([&held, letGo = release.get_future()] {
        const mDataBase::internal::OwnConnectionReading reading;
        held.set_value();
        letGo.wait();
    });
    held.get_future().wait();
    const Watchdog watchdog("a statement made while the run waits for a reading", 120);

    bool asked = false;
    std::optional<QString> readMeanwhile;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (asked || !mDataBase::fFindReplaceRunning())
            return;
        asked = true;
        const std::optional<RecordSet> rs = mDataBase::fFetchItembyPk(m_keys[0]);
        readMeanwhile = rs ? ItemRow::fromRecord(*rs).data : QString();
        release.set_value(); // the reading ends: the run can begin
    });
    timer.start();
    std::vector<int32_t> changed;
    const int32_t n =
        mDataBase::fUpdateItemFindReplace(QStringLiteral("plan"), QStringLiteral("goal"), nullptr, &changed);
    timer.stop();
    if (!asked)
        release.set_value();
    reader.join();

    EXPECT_TRUE(asked);
    EXPECT_EQ(readMeanwhile, std::optional<QString>(rtf("a plan")));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(changed, std::vector<int32_t>{m_keys[0]});
    EXPECT_EQ(body(m_keys[0]), rtf("a goal"));
    EXPECT_FALSE(mDataBase::fFindReplaceRunning());
}

// A datafile moved away or replaced while the run writes is checked for before the commit: the
// run is rolled back and says so as a save does; neither the file the run wrote into (now under
// another name) nor a file put at the vault's path holds any of it.
TEST_F(FindReplace, ADatafileMovedOrReplacedDuringARunIsSaidAndNothingIsStored) {
    m_keys = {add(rtf("a plan")), add(rtf("nothing")), add(rtf("another plan"))};
    const QStringList before = everything();
    const std::vector<QString> storedBefore = bodiesIn(m_datafile);
    const QString elsewhere = m_datafile + QStringLiteral(".moved");
    const QString moved =
        QStringLiteral("The Vault's Datafile Was Moved or Replaced While Kestova Was Running ...\n"
                       "Please Restart Kestova ...\n") +
        mItemReadOnly::fVaultDatafile();
    const struct {
        const char* name;
        bool replaced;
    } cases[] = {{"moved away", false}, {"replaced by a copy", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool acted = false;
        mDataBase::SETpFindReplaceStepWatch([&](mDataBase::FindReplaceStep step, sqlite3*) {
            if (step != mDataBase::FindReplaceStep::Written)
                return;
            acted =
                QFile::rename(m_datafile, elsewhere) && (!c.replaced || QFile::copy(elsewhere, m_datafile));
        });
        QString why;
        std::vector<int32_t> changed;
        EXPECT_EQ(
            mDataBase::fUpdateItemFindReplace(QStringLiteral("plan"), QStringLiteral("goal"), &why, &changed),
            -1);
        mDataBase::SETpFindReplaceStepWatch({});
        EXPECT_TRUE(acted);
        EXPECT_EQ(why, moved);
        EXPECT_TRUE(changed.empty());
        // The vault connection reads the file it holds, wherever it lies now.
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(bodiesIn(elsewhere), storedBefore);
        if (c.replaced)
            EXPECT_EQ(bodiesIn(m_datafile), storedBefore);
        else
            EXPECT_FALSE(QFile::exists(m_datafile));
        QFile::remove(m_datafile);
        ASSERT_TRUE(QFile::rename(elsewhere, m_datafile));
    }
    // Back in its place, the datafile takes the run.
    EXPECT_EQ(mDataBase::fUpdateItemFindReplace(QStringLiteral("plan"), QStringLiteral("goal")), 2);
    EXPECT_EQ(body(m_keys[2]), rtf("another goal"));
}

// A run that fails says why in its own words with the database's message, and changes nothing:
// the vault held by another program (its own connection holding the lock), the disk full (the
// run's connection may not grow the datafile).
TEST_F(FindReplace, AFailedRunSaysWhyInItsOwnWords) {
    m_keys = {add(rtf(QStringLiteral("plan ").repeated(2000)))};
    const QStringList before = everything();
    const QString datafile = mItemReadOnly::fVaultDatafile();
    std::unique_ptr<VaultHeldElsewhere> other;
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::function<void(mDataBase::FindReplaceStep, sqlite3*)> watch;
        QString why;
    } cases[] = {
        {"held by another program",
         [&] { other = std::make_unique<VaultHeldElsewhere>(); },
         {},
         QStringLiteral("The Vault Is in Use by Another Program (Busy or Locked) ...\n") + datafile +
             QStringLiteral("\nError Message: Database Is Locked")},
        {"the disk full",
         {},
         [](mDataBase::FindReplaceStep step, sqlite3* db) {
             if (step == mDataBase::FindReplaceStep::Begun)
                 sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
         },
         QStringLiteral("The Vault Cannot Be Written (the Disk Is Full) ...\n") + datafile +
             QStringLiteral("\nError Message: Database Or Disk Is Full")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.arrange)
            c.arrange();
        mDataBase::SETpFindReplaceStepWatch(c.watch);
        QString why;
        EXPECT_EQ(mDataBase::fUpdateItemFindReplace(QStringLiteral("plan"),
                                                    QStringLiteral("a much longer text in place of the word"),
                                                    &why),
                  -1);
        mDataBase::SETpFindReplaceStepWatch({});
        other.reset();
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(everything(), before);
    }
    EXPECT_TRUE(testsupport::presenter().boxes().empty());
}

TEST(FindReplaceNoVault, WithoutAConnectionItFails) {
    EXPECT_EQ(mDataBase::fUpdateItemFindReplace(QStringLiteral("a"), QStringLiteral("b")), -1);
}

} // namespace
