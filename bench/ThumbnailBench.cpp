// The thumbnail grid at a fixed size (800 by 600, cells of 128: 5 columns, 4 rows) filled
// with 100 and with 10,000 generated pictures: painting a screen and scrolling one row must
// cost about the same at both sizes, since only the items on screen are live.
//
//   thumbnails_fill        adding the items (grows with the count, printed for reference)
//   thumbnails_paint       one paint of a screen; at 100 beside the same composition through
//                          bare QPainter, at 10,000 against the figure at 100
//   thumbnails_scroll_row  scrolling one row down until it is drawn with its pictures (a row
//                          of pictures is read on the workers, one is dropped); at 100 beside reading and
//                          scaling a row's pictures with bare QImageReader and QPainter, at 10,000 against
//                          100
//   thumbnails_hostile_gap the longest wait of a 5 ms timer while a grid of 100 pictures, one
//                          declaring 30000 by 30000 pixels and one cut short, opens, scrolls
//                          down and up and is hovered back and forth over the two (goal: at
//                          most 50 ms); beside the same timer in a bare event loop that runs
//                          as long and does nothing else
//   thumbnails_memory      peak resident memory (VmHWM) of a fresh process that shows 3,000
//                          photographs (3000 by 2000) in a grid the size of a maximised viewer
//                          (1856 by 1100, cells of 100), selects them all and scrolls through
//                          them all, waiting for every screen's pictures (goal: under 150 MB);
//                          beside a fresh process that reads the same photographs at cell size
//                          with bare QImageReader and keeps a screen of them; with the resident
//                          memory of the measured process before the grid was made
//   thumbnails_memory_png  the same for 8 PNGs of 16-bit colour, 3600 by 3600, in one screen
//                          of the grid: Qt decodes such a PNG whole (100 MB each), so they fit
//                          the memory budget one by one but not together (goal: at most
//                          300 MB); beside bare QImageReader reading them at cell size one
//                          after the other
//   thumbnails_memory_progressive  the same for 8 progressive JPEGs of 4000 by 3000: the JPEG
//                          library keeps the whole picture's coefficients while it reads one
//                          (72 MB), so they fit the budget one by one but not two together
//                          (goal: all shown, at most 300 MB)
//   thumbnails_memory_separate_scans       the same for 8 baseline JPEGs of 8000 by 8000 whose
//   thumbnails_memory_separate_scans_cmyk  three (or, in CMYK, four) components each sit in a
//                          scan of their own: the JPEG library keeps the whole picture's
//                          coefficients for them as for a progressive one (384 MB, 512 MB in
//                          CMYK), beyond the memory budget (goal: at most 300 MB; a picture
//                          refused is drawn as unreadable); the line says how many were shown
//                          and how many refused

#include "BenchReport.h"
#include "EventLoopGap.h"
#include "platform/FreedMemory.h"
#include "viewer/JpegScanFiles.h"
#include "viewer/PictureDecoder.h"
#include "viewer/ui/NvThumbnailCanvas.h"
#include "viewer/ui/ViewerGridSettings.h"
#include "viewer/ui/oThumbNail.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kCell = 128;

// A picture of a number: a gradient and a white block that depend on it.
QImage numberedPicture(int i, int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor::fromHsv(i * 37 % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv(i * 53 % 360, 200, 90));
    painter.fillRect(picture.rect(), gradient);
    painter.fillRect((40 + i % 200) * width / 320, 60 * height / 240, width / 4, height / 3, Qt::white);
    return picture;
}

// Distinct pictures of 320 by 240.
std::vector<QString> generatePictures(const QString& folder, int count) {
    std::vector<QString> files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/picture_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        if (!numberedPicture(i, 320, 240).save(path, "JPG", 85)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        files.push_back(path);
    }
    return files;
}

// Runs the event loop until every picture asked for has arrived.
void waitForPictures() {
    while (PictureDecoder::fPending() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::unique_ptr<NvThumbnailCanvas> makeGrid() {
    auto grid = std::make_unique<NvThumbnailCanvas>();
    grid->resize(kWidth, kHeight);
    applyViewerGridSettings(*grid);
    return grid;
}

void fill(NvThumbnailCanvas& grid, const std::vector<QString>& files, int count) {
    grid.Clear();
    for (int i = 0; i < count; ++i) {
        grid.AddThumbnail(std::make_shared<oThumbNail>(files[static_cast<size_t>(i)],
                                                       QFileInfo(files[static_cast<size_t>(i)]).fileName()));
    }
}

// A grid of the fixed size filled with `count` pictures, two of them selected.
struct PreparedGrid {
    std::unique_ptr<NvThumbnailCanvas> grid;
    bench::Figure fill;
};

PreparedGrid prepareGrid(const std::vector<QString>& files, int count) {
    PreparedGrid prepared{makeGrid(), {}};
    NvThumbnailCanvas* grid = prepared.grid.get();
    grid->show();
    prepared.fill = bench::measure([&] { fill(*grid, files, count); }, 5, 1);
    grid->Update(false);
    waitForPictures();
    grid->Update(false);
    // Two selected items on screen (a click and a Ctrl-click), so the paint draws selected
    // looks and their borders too.
    for (const int index : {1, 7}) {
        const QPoint at(
            grid->LeftInset() + index % grid->Columns() * (kCell + grid->ColumnPadding()) + kCell / 2,
            grid->TopInset() + index / grid->Columns() * (kCell + grid->RowPadding()) + kCell / 2);
        const auto modifiers = index == 1 ? Qt::NoModifier : Qt::ControlModifier;
        QMouseEvent down(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         modifiers);
        QMouseEvent up(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       modifiers);
        QCoreApplication::sendEvent(grid, &down);
        QCoreApplication::sendEvent(grid, &up);
    }
    if (grid->SelectionCount() != 2) {
        std::fprintf(stderr, "the bench's selection did not take\n");
        std::exit(1);
    }
    return prepared;
}

bench::Figure paintScreen(NvThumbnailCanvas& grid, int runs) {
    return bench::measure([&] { grid.Update(false); }, runs, 1);
}

bench::Figure scrollRow(NvThumbnailCanvas& grid, int runs) {
    return bench::measure(
        [&] {
            // Until the new row is drawn with its pictures, read on the workers.
            grid.Scroll(1);
            grid.Update(false);
            waitForPictures();
            grid.Update(false);
        },
        runs, 1,
        [&] {
            grid.ScrollToRow(0);
            waitForPictures();
        });
}

// The two sizes are measured in alternating rounds, so that a change of the machine's load
// falls on both; the first round is dropped (the decoder, fonts and file cache warm up).
struct Rounds {
    std::vector<double> small;
    std::vector<double> large;
};

void alternate(Rounds& rounds, NvThumbnailCanvas& small, NvThumbnailCanvas& large,
               bench::Figure (*measureOne)(NvThumbnailCanvas&, int)) {
    for (int round = 0; round < 7; ++round) {
        const bench::Figure a = measureOne(small, 5);
        const bench::Figure b = measureOne(large, 5);
        if (round > 0) {
            rounds.small.insert(rounds.small.end(), a.runsMs.begin(), a.runsMs.end());
            rounds.large.insert(rounds.large.end(), b.runsMs.begin(), b.runsMs.end());
        }
    }
}

// The same screen composed with bare QPainter: a new buffer, the background, 20 cell
// pictures, the copy to the control's surface.
bench::Figure rawPaint(const std::vector<QString>& files) {
    std::vector<QImage> cells;
    for (int i = 0; i < 20; ++i) {
        QImage cell(kCell, kCell, QImage::Format_ARGB32_Premultiplied);
        cell.fill(QColor(103, 103, 103));
        QPainter(&cell).drawImage(QRect(10, 10, 108, 81), QImage(files[static_cast<size_t>(i)]));
        cells.push_back(cell);
    }
    QImage surface(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    return bench::measure(
        [&] {
            QImage buffer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&buffer);
            painter.fillRect(buffer.rect(), QColor(103, 103, 103));
            for (int i = 0; i < 20; ++i) {
                painter.drawImage(QPoint(20 + i % 5 * 150, 20 + i / 5 * 140), cells[static_cast<size_t>(i)]);
            }
            painter.end();
            QPainter copy(&surface);
            copy.drawImage(0, 0, buffer);
        },
        15, 3);
}

// Reading and scaling one row of pictures (5) into cells with bare QImageReader and QPainter.
bench::Figure rawRow(const std::vector<QString>& files) {
    int next = 0;
    return bench::measure(
        [&] {
            for (int i = 0; i < 5; ++i) {
                const QImage source = QImageReader(files[static_cast<size_t>(next++ % 100)]).read();
                QImage cell(kCell, kCell, QImage::Format_ARGB32_Premultiplied);
                cell.fill(QColor(103, 103, 103));
                QPainter painter(&cell);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRect(10, 13, 108, 81), source);
            }
        },
        15, 3);
}

// ---- A hostile picture: the event loop's longest wait

// A PNG that declares `side` by `side` pixels and is cut short after the start of its data.
QString writeHostilePng(const QString& folder) {
    const auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            crc ^= static_cast<quint8>(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    const auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
        return b;
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        return be32(static_cast<quint32>(data.size())) + typed + be32(crc32(typed));
    };
    const QByteArray header = be32(30000) + be32(30000) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray data("\x78\x9c\xec\xc1\x01\x0d\x00\x00", 8);
    const QString path = folder + QStringLiteral("/hostile.png");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data)) < 0) {
        bench::fail("cannot write the hostile picture");
    }
    return path;
}

// A real picture cut to half its bytes.
QString writeDamagedPicture(const QString& folder, const QString& whole) {
    QFile in(whole);
    if (!in.open(QIODevice::ReadOnly))
        bench::fail("cannot read a picture");
    const QByteArray bytes = in.readAll();
    const QString path = folder + QStringLiteral("/damaged.jpg");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes.left(bytes.size() / 2)) < 0)
        bench::fail("cannot write the damaged picture");
    return path;
}

void spin(int turns) {
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The grid (shown already, as the viewer's is when it rebuilds) is filled with the two bad
// files in its first row and drawn, scrolls to the end and back, and
// the pointer moves back and forth over the two bad cells; the loop runs between the steps
// as it does for the user.
void hostileSession(NvThumbnailCanvas* grid, const std::vector<QString>& files) {
    grid->Clear();
    grid->ScrollToRow(0);
    for (int i = 0; i < 100; ++i) {
        auto item = std::make_shared<oThumbNail>(files[static_cast<size_t>(i)],
                                                 QFileInfo(files[static_cast<size_t>(i)]).fileName());
        item->SETpHost(grid);
        grid->AddThumbnail(std::move(item));
    }
    grid->Update(false);
    spin(4);
    for (int row = 0; row <= grid->MaxScrollValue(); ++row) {
        grid->ScrollToRow(row);
        spin(2);
    }
    for (int row = grid->MaxScrollValue(); row >= 0; --row) {
        grid->ScrollToRow(row);
        spin(2);
    }
    for (int move = 0; move < 40; ++move) {
        const int index = move % 2;
        const QPoint at(grid->LeftInset() + index * (kCell + grid->ColumnPadding()) + kCell / 2,
                        grid->TopInset() + kCell / 2);
        QMouseEvent event(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &event);
        spin(2);
    }
    waitForPictures();
    spin(2);
}

void reportHostileGap(const std::vector<QString>& pictures, const QString& folder) {
    std::vector<QString> files(pictures.begin(), pictures.begin() + 100);
    files[0] = writeHostilePng(folder);
    files[1] = writeDamagedPicture(folder, pictures[1]);
    auto grid = makeGrid();
    grid->show();
    spin(4);
    // In turns: the session with the timer beside it, then the bare loop as long.
    const bench::GapFigures gaps = bench::measureGapsInTurns([&] { hostileSession(grid.get(), files); });
    const std::vector<double>& program = gaps.work.runsMs;
    bench::print("thumbnails_hostile_gap", 100, gaps.work, &gaps.bare);
    std::printf("thumbnails_hostile_gap 100 worst %s (goal at most 50 ms)\n",
                bench::formatMs(*std::max_element(program.begin(), program.end())).c_str());
    std::fflush(stdout);
}

// ---- Memory of a maximised viewer of 3,000 photographs

constexpr int kPhotos = 3000;
constexpr int kDistinctPhotos = 24;
constexpr int kMaximisedWidth = 1856;
constexpr int kMaximisedHeight = 1100;
constexpr int kMemoryCell = 100;

// 24 distinct photographs of 3000 by 2000 and 3,000 names for them (hard links).
std::vector<QString> generatePhotos(const QString& folder) {
    std::vector<QString> distinct;
    for (int i = 0; i < kDistinctPhotos; ++i) {
        const QImage photo = numberedPicture(i, 3000, 2000);
        const QString path = folder + QStringLiteral("/distinct_%1.jpg").arg(i);
        if (!photo.save(path, "JPG", 85))
            bench::fail("cannot write a photograph");
        distinct.push_back(path);
    }
    std::vector<QString> files;
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = folder + QStringLiteral("/photo_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        if (::link(QFile::encodeName(distinct[static_cast<size_t>(i % kDistinctPhotos)]).constData(),
                   QFile::encodeName(path).constData()) != 0)
            bench::fail("cannot link a photograph");
        files.push_back(path);
    }
    return files;
}

std::vector<QString> photosIn(const QString& folder) {
    std::vector<QString> files;
    for (int i = 0; i < kPhotos; ++i)
        files.push_back(folder + QStringLiteral("/photo_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
    return files;
}

// One screen of pictures that the memory budget lets through one or a few at a time, or not
// at all.
constexpr int kScreenPictures = 8;
constexpr int kDistinctScreenPictures = 4;
constexpr int kPngSide = 3600;
constexpr int kSeparateScansSide = 8000;

// The name of a screen's picture `i` ("screen") or of a distinct picture ("distinct") of a
// screen "-png", "-progressive", "-separate-scans" or "-separate-scans-cmyk".
QString screenName(const QString& suffix, int i, QLatin1String stem = QLatin1String("screen")) {
    return QStringLiteral("/%1_%2%3.%4")
        .arg(stem)
        .arg(i)
        .arg(suffix, suffix == QLatin1String("-png") ? QStringLiteral("png") : QStringLiteral("jpg"));
}

std::vector<QString> screenIn(const QString& folder, const QString& suffix) {
    std::vector<QString> files;
    for (int i = 0; i < kScreenPictures; ++i)
        files.push_back(folder + screenName(suffix, i));
    return files;
}

// One distinct picture of a screen: of 16-bit colour with alpha, 3600 by 3600 ("-png"), a
// progressive JPEG of 4000 by 3000 ("-progressive"), or a baseline JPEG of 8000 by 8000 with
// a scan per component, in colour or CMYK ("-separate-scans", "-separate-scans-cmyk").
bool writeScreenPicture(const QString& path, const QString& suffix, int i) {
    if (suffix == QLatin1String("-png"))
        return numberedPicture(i, kPngSide, kPngSide)
            .convertToFormat(QImage::Format_RGBA64)
            .save(path, "PNG");
    if (suffix == QLatin1String("-progressive")) {
        QImageWriter writer(path, "jpeg");
        writer.setQuality(85);
        writer.setProgressiveScanWrite(true);
        return writer.write(numberedPicture(i, 4000, 3000));
    }
    const auto colours = suffix.endsWith(QLatin1String("-cmyk")) ? viewertest::JpegColours::Cmyk
                                                                 : viewertest::JpegColours::YCbCr;
    const QByteArray jpeg =
        viewertest::fBaselineJpeg(numberedPicture(i, kSeparateScansSide, kSeparateScansSide), colours,
                                  viewertest::JpegScans::OnePerComponent);
    return !jpeg.isEmpty() && viewertest::fWriteBytes(path, jpeg);
}

// 4 distinct pictures and 8 names for them.
void generateScreen(const QString& folder, const QString& suffix) {
    for (int i = 0; i < kDistinctScreenPictures; ++i) {
        const QString distinct = folder + screenName(suffix, i, QLatin1String("distinct"));
        if (!writeScreenPicture(distinct, suffix, i))
            bench::fail("cannot write a picture of the screen");
        for (const int name : {i, i + kDistinctScreenPictures}) {
            if (::link(QFile::encodeName(distinct).constData(),
                       QFile::encodeName(folder + screenName(suffix, name)).constData()) != 0)
                bench::fail("cannot link a picture of the screen");
        }
    }
    if (suffix == QLatin1String("-png") &&
        QImageReader(folder + screenName(suffix, 0)).imageFormat() != QImage::Format_RGBA64)
        bench::fail("the PNGs are not of 16-bit colour");
}

// One measuring process: prints its peak resident memory and its resident memory before the
// work, in kB, and the pictures the grid showed and drew as unreadable. `kind` is "program" or
// "raw", for the photographs or (with a screen's suffix, "-png" ...) a screen of pictures.
int memoryChild(const QString& kind, const QString& folder) {
    const qsizetype dash = kind.indexOf(QLatin1Char('-'));
    const bool screen = dash >= 0;
    const std::vector<QString> files = screen ? screenIn(folder, kind.mid(dash)) : photosIn(folder);
    const long before = bench::residentKb();
    int shown = 0;
    int unreadable = 0;
    if (kind.startsWith(QLatin1String("raw"))) {
        // A screen of cells, read at cell size with bare QImageReader, screen after screen.
        const int screen = 15 * 9;
        std::deque<QImage> shown;
        for (const QString& file : files) {
            QImageReader reader(file);
            const QSize size = reader.size();
            reader.setScaledSize(size.scaled(kMemoryCell, kMemoryCell, Qt::KeepAspectRatio));
            QImage cell(kMemoryCell, kMemoryCell, QImage::Format_ARGB32_Premultiplied);
            cell.fill(QColor(103, 103, 103));
            QPainter(&cell).drawImage(0, 0, reader.read());
            shown.push_back(cell);
            if (static_cast<int>(shown.size()) > screen)
                shown.pop_front();
        }
    } else {
        auto grid = std::make_unique<NvThumbnailCanvas>();
        applyViewerGridSettings(*grid);
        grid->resize(kMaximisedWidth, kMaximisedHeight);
        grid->show();
        grid->CellSize(kMemoryCell);
        std::vector<std::shared_ptr<oThumbNail>> items;
        for (const QString& file : files) {
            auto item = std::make_shared<oThumbNail>(file, QFileInfo(file).fileName());
            item->SETpHost(grid.get());
            grid->AddThumbnail(item);
            items.push_back(std::move(item));
        }
        grid->SelectAll();
        grid->Update(false);
        if (grid->SelectionCount() != static_cast<int>(files.size()) || grid->Rows() < 1)
            bench::fail("the grid did not take the pictures");
        for (int row = 0;; row += grid->Rows()) {
            grid->ScrollToRow(row);
            waitForPictures();
            grid->Update(false);
            if (row >= grid->MaxScrollValue())
                break;
        }
        shown = oThumbNail::LoadedSourcePictures();
        unreadable = static_cast<int>(
            std::count_if(items.begin(), items.end(), [](const auto& item) { return item->Unreadable(); }));
        // Pictures the budget can never take (those of separate scans) may be drawn as unreadable.
        const bool refusalAccepted = kind.contains(QLatin1String("-separate-scans"));
        if (screen &&
            (shown + unreadable != kScreenPictures || (!refusalAccepted && shown != kScreenPictures)))
            bench::fail("the grid did not show every picture of the screen");
    }
    std::printf("%ld %ld %d %d\n", bench::peakResidentKb(), before, shown, unreadable);
    return 0;
}

struct ChildFigures {
    double peakKb = 0;
    double beforeKb = 0;
    int shown = 0;
    int unreadable = 0;
};

ChildFigures peakOfChild(const QString& kind, const QString& folder) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), kind, folder});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        bench::fail("the memory child failed: " +
                    QString::fromUtf8(child.readAllStandardError()).toStdString());
    const QStringList figures =
        QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    return {figures.value(0).toDouble(), figures.value(1).toDouble(), figures.value(2).toInt(),
            figures.value(3).toInt()};
}

// Measures the grid and the bare reader in turns, each in a fresh process, for the pictures of
// `folder` (a screen's suffix for a screen of pictures), and prints the line.
void reportMemory(const char* name, int count, const QString& folder, const QString& suffix,
                  const char* goal) {
    std::vector<double> program, raw, before;
    ChildFigures last;
    for (int round = 0; round < 3; ++round) {
        last = peakOfChild(QStringLiteral("program") + suffix, folder);
        program.push_back(last.peakKb);
        before.push_back(last.beforeKb);
        raw.push_back(peakOfChild(QStringLiteral("raw") + suffix, folder).peakKb);
    }
    const bench::Figure p = bench::summarise(program);
    const bench::Figure r = bench::summarise(raw);
    const bench::Figure b = bench::summarise(before);
    const std::string pictures = suffix.isEmpty()
                                     ? std::string()
                                     : "shown " + std::to_string(last.shown) + ", drawn unreadable " +
                                           std::to_string(last.unreadable) + "; ";
    std::printf("%s %d median %.0f MB spread %ld%% baseline %.0f MB ratio %.2f "
                "(%sbefore the grid %.0f MB; goal %s)\n",
                name, count, p.medianMs / 1024.0, std::lround(p.spreadPct), r.medianMs / 1024.0,
                r.medianMs > 0 ? p.medianMs / r.medianMs : 0.0, pictures.c_str(), b.medianMs / 1024.0, goal);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The allocator's limits as the program's application object sets them, so that the memory
    // lines measure the allocator the program runs with.
    platform::useFixedAllocatorLimits();
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--memory") {
        return memoryChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    bench::init(argc, argv);
    if (bench::selected("thumbnails_memory", kPhotos)) {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kestova-bench-XXXXXX"));
        generatePhotos(folder.path());
        reportMemory("thumbnails_memory", kPhotos, folder.path(), QString(), "under 150 MB");
    }
    const struct {
        const char* name;
        const char* suffix;
        const char* goal;
    } screens[] = {
        {"thumbnails_memory_png", "-png", "all shown, at most 300 MB"},
        {"thumbnails_memory_progressive", "-progressive", "all shown, at most 300 MB"},
        {"thumbnails_memory_separate_scans", "-separate-scans", "at most 300 MB"},
        {"thumbnails_memory_separate_scans_cmyk", "-separate-scans-cmyk", "at most 300 MB"},
    };
    for (const auto& screen : screens) {
        if (bench::selected(screen.name, kScreenPictures)) {
            QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kestova-bench-XXXXXX"));
            generateScreen(folder.path(), QLatin1String(screen.suffix));
            reportMemory(screen.name, kScreenPictures, folder.path(), QLatin1String(screen.suffix),
                         screen.goal);
        }
    }
    if (!bench::selected("thumbnails_fill") && !bench::selected("thumbnails_paint") &&
        !bench::selected("thumbnails_scroll_row") && !bench::selected("thumbnails_hostile_gap")) {
        return 0;
    }
    QTemporaryDir folder;
    const std::vector<QString> files = generatePictures(folder.path(), 10000);
    if (bench::selected("thumbnails_hostile_gap", 100)) {
        reportHostileGap(files, folder.path());
    }
    if (!bench::selected("thumbnails_fill") && !bench::selected("thumbnails_paint") &&
        !bench::selected("thumbnails_scroll_row")) {
        return 0;
    }
    PreparedGrid small = prepareGrid(files, 100);
    PreparedGrid large = prepareGrid(files, 10000);

    if (bench::selected("thumbnails_fill")) {
        bench::print("thumbnails_fill", 100, small.fill);
        bench::print("thumbnails_fill", 10000, large.fill);
    }
    const auto report = [&](const std::string& name, bench::Figure (*measureOne)(NvThumbnailCanvas&, int),
                            bench::Figure (*raw)(const std::vector<QString>&)) {
        if (!bench::selected(name)) {
            return;
        }
        Rounds rounds;
        alternate(rounds, *small.grid, *large.grid, measureOne);
        const bench::Figure atSmall = bench::summarise(rounds.small);
        const bench::Figure baseline = raw(files);
        bench::print(name, 100, atSmall, &baseline);
        bench::printAgainst(name, 10000, bench::summarise(rounds.large), atSmall);
    };
    report("thumbnails_paint", paintScreen, rawPaint);
    report("thumbnails_scroll_row", scrollRow, rawRow);
    return 0;
}
