// Server lists at a million items, measured beside awk, wc and grep on the same file.
//
//   bench_lists make FILE [LINES]   write a list file
//   bench_lists make-huge FILE [MB] write a list of one line of that many MB (50 unless told)
//   bench_lists load FILE           load it through the List tab and exit (for farm-bench)
//   bench_lists huge FILE           load it and report the longest event-loop block after
//   bench_lists FILE [RUNS]         every measurement with its baseline, interleaved
#include "lists/find_results.h"
#include "lists/list_filter.h"
#include "lists/request_queue.h"
#include "lists/selection_tools.h"
#include "lists/server_list_model.h"
#include "lists/ui/list_panel.h"
#include "lists/ui/server_list_view.h"
#include "platform/dialogs.h"
#include "session/options.h"
#include "session/request_target.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace parvel;

namespace {

const char* kWords[] = {"The",      "Best",       "Of",      "Live",   "Concert",  "Collection",
                        "Vol",      "Part",       "Movie",   "Game",   "PS2",      "SVCD",
                        "DivX",     "XviD",       "MP3",     "Album",  "Remix",    "Night",
                        "Summer",   "Edition",    "Special", "Disc",   "Greatest", "Hits",
                        "Original", "Soundtrack", "Deluxe",  "Box",    "Set",      "Complete",
                        "Season",   "Episode",    "Guide",   "Manual", "Ebook"};

// A term in about a third of the titles, and one in very few.
const char* const kCommonTerm = "e s";
const char* const kRareTerm = "deluxe box";

void makeFile(const QString& path, int lines) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QRandomGenerator rng(20031217);
    QByteArray out;
    out += "!mailer send <your screen name> 1\r\nServer list - read the rules first\r\n\r\n";
    int number = 100;
    for (int i = 0; i < lines - 3; ++i) {
        number += 1 + int(rng.bounded(3));
        QByteArray line;
        switch (rng.bounded(4)) {
        case 0:
            line = QByteArray::number(number) + ". ";
            break;
        case 1:
            line = "[" + QByteArray::number(number) + "] ";
            break;
        case 2:
            line = QByteArray::number(number).rightJustified(6, '0') + " ";
            break;
        default:
            line = QByteArray::number(number) + ") ";
            break;
        }
        const int length = 40 + int(rng.bounded(41));
        QByteArray title;
        while (title.size() < length) {
            if (!title.isEmpty())
                title += ' ';
            title += kWords[rng.bounded(int(std::size(kWords)))];
        }
        title.truncate(length);
        line += title;
        if (rng.bounded(10) == 0)
            line += "<br>";
        out += line + "\r\n";
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
}

void makeHugeFile(const QString& path, int megabytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("1 ");
    QByteArray chunk;
    while (chunk.size() < (1 << 20))
        chunk += "Huge Title Part ";
    chunk.truncate(1 << 20);
    for (int i = 0; i < megabytes; ++i)
        f.write(chunk);
    f.write("\r\n");
}

qint64 rssKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Wall time of a whole process. Its output goes to a file: GNU grep stops at the first match
// when it writes to /dev/null.
double runProcess(const QString& program, const QStringList& args, const QString& output) {
    QProcess p;
    p.setStandardOutputFile(output);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e6;
}

struct Tab {
    QWidget page;
    QWidget* listPage = new QWidget(&page);
    QWidget* toolPage = new QWidget(&page);
    ScriptedDialogs dialogs;
    RequestTarget target;
    Options options;
    ListPanel panel;
    Tab() : panel(listPage, toolPage, dialogs, target, options, nullHooks(), {}) {
        options.setNumber(OptionField::RequestDelay, 0);
        page.resize(1000, 600);
        toolPage->setGeometry(0, 0, 200, 600);
        listPage->setGeometry(200, 0, 800, 600);
        panel.lstServerList->setGeometry(0, 0, 800, 600);
        page.show();
        QCoreApplication::processEvents();
    }
    static RequestHooks nullHooks() {
        RequestHooks h;
        h.inRoom = [] { return true; };
        return h;
    }
    void load(const QString& path) {
        dialogs.fileAnswers.enqueue(path);
        bool loaded = false;
        const auto done = QObject::connect(&panel, &ListPanel::workEnded, [&] { loaded = true; });
        panel.Load_FromFile();
        while (!loaded) // the read is a step on the event loop
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(done);
        QCoreApplication::processEvents(); // the view lays out and paints the new rows
    }
    // One whole pass over the checked rows; the queue reads the target value, not the boxes.
    int walk() {
        target.setText(RequestTarget::Field::ListHandle, QStringLiteral("mailer"));
        target.setText(RequestTarget::Field::ListScreenName, QStringLiteral("sn"));
        RequestQueue& queue = panel.requestQueue();
        bool ended = false;
        int requests = 0;
        const auto done = QObject::connect(&queue, &RequestQueue::passEnded, [&] { ended = true; });
        const auto sent = QObject::connect(&queue, &RequestQueue::requested, [&] { ++requests; });
        queue.Request_Selected();
        while (!ended) // each request is a step on the event loop
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(done);
        QObject::disconnect(sent);
        return requests;
    }
};

double timed(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

void report(const char* what, const std::vector<double>& ours, const char* baseline,
            const std::vector<double>& theirs) {
    const double a = median(ours);
    const double b = median(theirs);
    std::printf("%-34s %9.1f ms   %-28s %9.1f ms   ratio %.2f\n", what, a, baseline, b, a / b);
}

void measureClicks(const QString& path) {
    Tab tab;
    tab.load(path);
    ServerListModel& list = tab.panel.serverList();
    std::vector<double> click;
    QRandomGenerator rng(7);
    for (int i = 0; i < 2000; ++i) {
        // A row in sight, as a click would hit: scroll to it and paint first.
        const int row = int(rng.bounded(list.size()));
        tab.panel.lstServerList->scrollTo(list.index(row, 0));
        QCoreApplication::processEvents();
        click.push_back(timed([&] {
            list.setData(list.index(row, 0), list.isChecked(row) ? Qt::Unchecked : Qt::Checked,
                         Qt::CheckStateRole);
            QCoreApplication::processEvents(); // the row and the counter caption repaint
        }));
    }
    std::sort(click.begin(), click.end());
    std::printf("check-box click + counter repaint: median %.3f ms, 99th %.3f ms, max %.3f ms\n",
                click[click.size() / 2], click[click.size() * 99 / 100], click.back());
}

// Loads a list through the List tab with the view shown, then watches a 1 ms timer for a few
// seconds: the longest gap between its ticks is the longest the event loop was kept from
// anything else (a connection's data among it).
int measureHuge(const QString& path) {
    Tab tab;
    QElapsedTimer clock;
    clock.start();
    double parsedAt = -1;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (parsedAt >= 0)
            longest = std::max(longest, now - last);
        last = now;
    });
    QObject::connect(&tab.panel, &ListPanel::workEnded, [&] {
        parsedAt = double(clock.nsecsElapsed()) / 1e6;
        last = clock.nsecsElapsed();
    });
    probe.start(1);
    tab.dialogs.fileAnswers.enqueue(path);
    tab.panel.Load_FromFile();
    while (parsedAt < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QString caption =
        tab.panel.lstServerList->model()->headerData(1, Qt::Horizontal).toString();
    std::printf("one line of %.1f MiB: parsed and shown after %.1f ms; longest event-loop block "
                "in the 3 s after: %.1f ms (%s)\n",
                double(QFileInfo(path).size()) / (1 << 20), parsedAt, double(longest) / 1e6,
                qPrintable(caption));
    return 0;
}

int measure(const QString& path, int runs) {
    const double fileMiB = double(QFileInfo(path).size()) / (1 << 20);
    std::printf("file %s: %.1f MiB, runs %d (median shown)\n", qPrintable(path), fileMiB, runs);
    std::vector<double> load, awk, wc, bystring, grepc, filter, grepv, walk;
    std::vector<double> findCommon, grepCommon, findRare, grepRare, relayout;
    int commonHits = 0, rareHits = 0;
    qint64 addedKiB = 0;
    int rows = 0;
    int list_rows_after_filter = 0;
    QTemporaryDir home;
    const QString out = home.filePath(QStringLiteral("baseline.out"));
    for (int run = 0; run < runs; ++run) {
        Tab tab;
        const qint64 before = rssKiB();
        load.push_back(timed([&] { tab.load(path); }));
        if (run == 0)
            addedKiB = rssKiB() - before; // later runs reuse memory freed by the one before
        ServerListModel& list = tab.panel.serverList();
        rows = list.size();
        awk.push_back(runProcess(QStringLiteral("awk"),
                                 {QStringLiteral("{ n = $1; t = substr($0, length($1) + 2) } "
                                                 "END { print NR }"),
                                  path},
                                 out));
        wc.push_back(runProcess(QStringLiteral("wc"), {QStringLiteral("-l"), path}, out));

        tab.dialogs.promptAnswers.enqueue(QStringLiteral("DivX"));
        bystring.push_back(timed([&] { Select_ByString(list, tab.dialogs); }));
        grepc.push_back(runProcess(QStringLiteral("grep"),
                                   {QStringLiteral("-ci"), QStringLiteral("DivX"), path}, out));
        // The search window's search: the hits copied into the result model and shown.
        {
            FindResults results;
            ServerListView view;
            view.setModel(&results.rows());
            view.resize(600, 400);
            view.show();
            const auto find = [&](const char* text) {
                return timed([&] {
                    results.search(list, QString::fromLatin1(text));
                    QCoreApplication::processEvents();
                });
            };
            findCommon.push_back(find(kCommonTerm));
            commonHits = results.rows().size();
            findRare.push_back(find(kRareTerm));
            rareHits = results.rows().size();
        }
        grepCommon.push_back(
            runProcess(QStringLiteral("grep"),
                       {QStringLiteral("-ci"), QString::fromLatin1(kCommonTerm), path}, out));
        grepRare.push_back(runProcess(QStringLiteral("grep"),
                                      {QStringLiteral("-ci"), QString::fromLatin1(kRareTerm), path},
                                      out));
        list.setAllChecked(false);
        for (int r = 0; r < list.size(); r += 2)
            list.setCheckedSilently(r, true);
        list.announceChecks();
        walk.push_back(timed([&] { tab.walk(); }));

        filter.push_back(
            timed([&] { Filter_ListFile(list, QStringLiteral("ps2, svcd"), home.path()); }));
        // The view takes the new rows on the next turn of the event loop: lays them out and
        // paints the rows in sight.
        relayout.push_back(timed([&] { QCoreApplication::processEvents(); }));
        grepv.push_back(
            runProcess(QStringLiteral("grep"),
                       {QStringLiteral("-v"), QStringLiteral("-i"), QStringLiteral("-e"),
                        QStringLiteral("ps2"), QStringLiteral("-e"), QStringLiteral("svcd"), path},
                       out));
        list_rows_after_filter = list.size();
        QFile::remove(list.listFilePath());
    }
    std::printf("rows loaded: %d\n", rows);
    report("load (Load_FromFile, view shown)", load, "awk split number/title", awk);
    report("load (Load_FromFile, view shown)", load, "wc -l", wc);
    report("By String 'DivX'", bystring, "grep -ci DivX", grepc);
    std::printf("search window: '%s' %d hits, '%s' %d hits\n", kCommonTerm, commonHits, kRareTerm,
                rareHits);
    report("search window, common term", findCommon, "grep -ci (common term)", grepCommon);
    report("search window, rare term", findRare, "grep -ci (rare term)", grepRare);
    report("filter 'ps2, svcd'", filter, "grep -v -i -e ps2 -e svcd", grepv);
    std::printf("%-34s %9.1f ms   (%d rows kept)\n", "relayout after the filter", median(relayout),
                list_rows_after_filter);
    std::printf("%-34s %9.1f ms   (%d items, every other checked, delay 0, null sink)\n",
                "request walk", median(walk), rows);
    std::printf("added memory after load: %.1f MiB = %.2f MiB per MiB of list\n", addedKiB / 1024.0,
                addedKiB / 1024.0 / fileMiB);
    // One line for run_lists.sh to set sizes against each other.
    std::printf("SUMMARY rows=%d load=%.2f wc=%.2f filter=%.2f grepv=%.2f relayout=%.3f "
                "mem_per_mib=%.3f\n",
                rows, median(load), median(wc), median(filter), median(grepv), median(relayout),
                addedKiB / 1024.0 / fileMiB);

    measureClicks(path);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("make")) {
        makeFile(args[2], args.size() > 3 ? args[3].toInt() : 1000000);
        return 0;
    }
    if (args.size() >= 3 && args[1] == QLatin1String("make-huge")) {
        makeHugeFile(args[2], args.size() > 3 ? args[3].toInt() : 50);
        return 0;
    }
    if (args.size() >= 3 && args[1] == QLatin1String("huge"))
        return measureHuge(args[2]);
    if (args.size() >= 3 && args[1] == QLatin1String("load")) {
        Tab tab;
        tab.load(args[2]);
        std::printf("%d\n", tab.panel.serverList().size());
        return 0;
    }
    if (args.size() >= 3 && args[1] == QLatin1String("walk")) {
        Tab tab;
        tab.load(args[2]);
        ServerListModel& list = tab.panel.serverList();
        for (int r = 0; r < list.size(); r += 2)
            list.setCheckedSilently(r, true);
        list.announceChecks();
        int requests = 0;
        const double ms = timed([&] { requests = tab.walk(); });
        std::printf("walk %.1f ms, %d requests\n", ms, requests);
        return 0;
    }
    if (args.size() >= 3 && args[1] == QLatin1String("filter")) {
        Tab tab;
        std::printf("load %.1f ms, ", timed([&] { tab.load(args[2]); }));
        QTemporaryDir home;
        std::printf("filter %.1f ms\n", timed([&] {
                        Filter_ListFile(tab.panel.serverList(), QStringLiteral("ps2, svcd"),
                                        home.path());
                    }));
        return 0;
    }
    if (args.size() >= 3 && args[1] == QLatin1String("clicks")) {
        measureClicks(args[2]);
        return 0;
    }
    if (args.size() >= 2)
        return measure(args[1], args.size() > 2 ? args[2].toInt() : 5);
    std::fprintf(stderr, "usage: bench_lists make FILE [LINES] | make-huge FILE [MB] | load FILE "
                         "| huge FILE | FILE [RUNS]\n");
    return 2;
}
