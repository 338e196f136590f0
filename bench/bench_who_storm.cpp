// A JOIN storm into who's-here, shown in a list view: the list as it keeps itself (a row
// inserted or removed in place) against a list rebuilt from scratch on every change, in one
// run. Each storm is followed by the same joins again (a netsplit rejoin) and reports the rows
// left, which must equal the people.
//
//   bench_who_storm [JOINS...]     default 4000 20000
#include "session/who_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>

using namespace parvel;

namespace {

QString nickOf(int i) {
    // Scattered over the alphabet so inserts land all over the list, as real nicks do.
    return QStringLiteral("n%1_%2").arg((i * 7919) % 100003).arg(i);
}

// Joins arrive in chunks of a socket read; the view gets to lay out between chunks.
constexpr int kChunk = 100;

struct Result {
    double ms = 0;
    int rows = 0;
};

Result kept(int joins) {
    WhoList who;
    QListView view;
    view.setModel(&who);
    view.setUniformItemSizes(true); // as lstWho is set up
    view.show();
    QElapsedTimer t;
    t.start();
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < joins; ++i) {
            who.Add_Who(nickOf(i));
            if (i % kChunk == 0)
                QCoreApplication::processEvents();
        }
    QCoreApplication::processEvents();
    return {double(t.nsecsElapsed()) / 1e6, who.rowCount()};
}

// The list emptied and filled again on every change, without looking for the person first.
Result rebuilt(int joins) {
    QStringListModel model;
    QListView view;
    view.setModel(&model);
    view.show();
    QStringList names;
    QElapsedTimer t;
    t.start();
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < joins; ++i) {
            names.insert(std::upper_bound(names.begin(), names.end(), nickOf(i),
                                          [](const QString& a, const QString& b) {
                                              return QString::compare(a, b, Qt::CaseInsensitive) <
                                                     0;
                                          }),
                         nickOf(i));
            model.setStringList(names);
            if (i % kChunk == 0)
                QCoreApplication::processEvents();
        }
    QCoreApplication::processEvents();
    return {double(t.nsecsElapsed()) / 1e6, model.rowCount()};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {4000, 20000};
    std::printf("%8s %12s %8s %12s %8s %8s\n", "joins", "kept ms", "rows", "rebuilt ms", "rows",
                "ratio");
    for (int joins : sizes) {
        const Result k = kept(joins);
        const Result r = rebuilt(joins);
        std::printf("%8d %12.1f %8d %12.1f %8d %8.1f\n", joins * 2, k.ms, k.rows, r.ms, r.rows,
                    r.ms / std::max(k.ms, 0.001));
    }
    return 0;
}
