// Storing the screen names: the whole sns.ini written once per save, against the same names
// written one key at a time (a read, a rewrite and a rename of the file per key), in one run.
//
//   bench_screen_names [NAMES] [RUNS]     default 256 names, 9 runs
//   bench_screen_names once|perkey NAMES  one save of either kind and exit (for strace -c)
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "servers/ui/screen_names.h"
#include "session/request_target.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace parvel;

namespace {

const QString kSection = QStringLiteral("screen names");

struct Boxes {
    QComboBox names, info;
    ScriptedDialogs dialogs;
    RequestTarget target;
    ScreenNames screenNames{&names, &info, nullptr, target, dialogs};

    explicit Boxes(int count) {
        names.setEditable(true);
        for (int i = 0; i < count; ++i) {
            names.setEditText(QStringLiteral("screen name %1").arg(i));
            screenNames.Add();
        }
    }
};

// The way the names used to be stored: every key through the settings writer on its own.
void storeKeyByKey(const ScreenNameList& list, const QString& path) {
    Write_Setting(kSection, QStringLiteral("count"), QString::number(list.size()), path);
    for (int i = 0; i < list.size(); ++i)
        Write_Setting(kSection, QStringLiteral("name%1").arg(i), list.at(i), path);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One save of either kind over a file that already holds the same names, as at a shutdown.
double timedSave(Boxes& boxes, bool once, int* writes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sns.ini"));
    boxes.screenNames.setFilePath(path);
    boxes.screenNames.writeFile = ini::writeFileText;
    boxes.screenNames.Save_ScreenNames();
    int counted = 0;
    boxes.screenNames.writeFile = [&counted](const QString& p, const QString& t,
                                             const ini::ForeignLines& foreign) {
        ++counted;
        return ini::writeFileText(p, t, foreign);
    };
    QElapsedTimer clock;
    clock.start();
    if (once)
        boxes.screenNames.Save_ScreenNames();
    else
        storeKeyByKey(boxes.screenNames.names(), path);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (writes)
        *writes = once ? counted : boxes.screenNames.names().size() + 1;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Every Add reads the last used screen name from the settings file.
    QTemporaryDir settings;
    setSettingsPath(settings.filePath(QStringLiteral("parvel.ini")));
    if (args.size() >= 2 &&
        (args[1] == QLatin1String("once") || args[1] == QLatin1String("perkey"))) {
        Boxes boxes(args.size() > 2 ? args[2].toInt() : 256);
        timedSave(boxes, args[1] == QLatin1String("once"), nullptr);
        return 0;
    }
    const int count = args.size() > 1 ? args[1].toInt() : 256;
    const int runs = args.size() > 2 ? args[2].toInt() : 9;
    Boxes boxes(count);
    std::vector<double> once, perKey;
    int onceWrites = 0, perKeyWrites = 0;
    for (int run = 0; run < runs; ++run) { // interleaved, so both see the same disk
        once.push_back(timedSave(boxes, true, &onceWrites));
        perKey.push_back(timedSave(boxes, false, &perKeyWrites));
    }
    std::printf("%d screen names, %d runs (median shown)\n", boxes.screenNames.names().size(),
                runs);
    std::printf("%-40s %9.2f ms   %4d file replacements\n", "Save_ScreenNames (whole file once)",
                median(once), onceWrites);
    std::printf("%-40s %9.2f ms   %4d file replacements\n", "baseline: one key at a time",
                median(perKey), perKeyWrites);
    std::printf("ratio baseline / once: %.1f x\n", median(perKey) / median(once));
    return 0;
}
