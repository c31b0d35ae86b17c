// The thumbnail grid at a fixed size (800 by 600, cells of 128: 5 columns, 4 rows) filled
// with 100 and with 10,000 generated pictures: painting a screen and scrolling one row must
// cost about the same at both sizes, since only the items on screen are live.
//
//   thumbnails_fill        adding the items (grows with the count, printed for reference)
//   thumbnails_paint       one paint of a screen; at 100 beside the same composition through
//                          bare QPainter, at 10,000 against the figure at 100
//   thumbnails_scroll_row  scrolling one row down and painting (a row of pictures is read,
//                          one is dropped); at 100 beside reading and scaling a row's
//                          pictures with bare QImageReader and QPainter, at 10,000 against 100

#include "BenchReport.h"
#include "viewer/ui/NvThumbnailCanvas.h"
#include "viewer/ui/ViewerGridSettings.h"
#include "viewer/ui/oThumbNail.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kCell = 128;

// Distinct pictures of 320 by 240 with a gradient and a number-dependent block.
std::vector<QString> generatePictures(const QString& folder, int count) {
    std::vector<QString> files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        QImage picture(320, 240, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 320, 240);
        gradient.setColorAt(0, QColor::fromHsv(i * 37 % 360, 160, 230));
        gradient.setColorAt(1, QColor::fromHsv(i * 53 % 360, 200, 90));
        painter.fillRect(picture.rect(), gradient);
        painter.fillRect(40 + i % 200, 60, 80, 80, Qt::white);
        painter.end();
        const QString path = folder + QStringLiteral("/picture_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        if (!picture.save(path, "JPG", 85)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        files.push_back(path);
    }
    return files;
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
            grid.Scroll(1);
            grid.Update(false);
        },
        runs, 1, [&] { grid.ScrollToRow(0); });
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::init(argc, argv);
    if (!bench::selected("thumbnails_fill") && !bench::selected("thumbnails_paint") &&
        !bench::selected("thumbnails_scroll_row")) {
        return 0;
    }
    QTemporaryDir folder;
    const std::vector<QString> files = generatePictures(folder.path(), 10000);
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
