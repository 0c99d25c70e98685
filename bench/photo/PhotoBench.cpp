// Times storing a 4000x3000 camera photo the way the editors store it
// (decode at reduced size, scale to 1024x768, JPEG quality 50) side by side
// with ImageMagick's `convert -resize 1024x768 -quality 50` on the same file.
//
//   bench_photo [--runs N] [--convert PATH] [--keep DIR]
//
// Our code is timed twice: in-process (what an editor pays) and as a fresh
// process of this program (what a script pays, comparable with convert,
// which always pays its start-up).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fields/Photo.h"

namespace {

// Something a camera could have taken: soft gradients, a few large shapes,
// fine texture and sensor noise, so the JPEG has a camera's size (~3-5 MB).
QImage cameraPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(20261212);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            const double fy = double(y) / height;
            const double wave = std::sin(fx * 40.0 + std::sin(fy * 9.0) * 3.0) * 0.5 + 0.5;
            const double grain = std::sin(x * 0.9) * std::cos(y * 0.7);
            const int n = int(noise.bounded(24)) - 12;
            auto channel = [&](double base) { return std::clamp(int(base + grain * 18.0) + n, 0, 255); };
            const bool roof = (fy > 0.35 && fy < 0.55 && fx > 0.2 && fx < 0.8);
            line[x] = roof ? qRgb(channel(150 + 40 * wave), channel(60 + 20 * fy), channel(50))
                           : qRgb(channel(90 + 120 * fy), channel(120 + 80 * wave * (1 - fy)), channel(200 - 100 * fy));
        }
    }
    return image;
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double runProcess(const QString& program, const QStringList& args) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTextStream(stderr) << "failed: " << program << " " << args.join(' ') << "\n"
                            << p.readAllStandardError() << "\n";
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e6;
}

QString firstLine(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString cpuModel() {
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    return QSysInfo::currentCpuArchitecture();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Child mode: one store, as a fresh process.
    if (args.size() == 3 && args[0] == QLatin1String("--child")) {
        try {
            fields::resizePhoto(args[1], args[2], 1024, 50);
        } catch (const fields::PhotoError& e) {
            QTextStream(stderr) << e.message() << "\n";
            return 1;
        }
        return 0;
    }
    int runs = 15;
    QString convert = QFileInfo::exists(QStringLiteral("/usr/bin/convert")) ? QStringLiteral("/usr/bin/convert")
                                                                            : QStringLiteral("convert");
    QString keep;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            runs = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--convert"))
            convert = args[i + 1];
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
    }
    QTextStream out(stdout);
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(folder);
    const QString source = folder + QStringLiteral("/camera-4000x3000.jpg");
    {
        QImageWriter writer(source, "jpeg");
        writer.setQuality(92);
        writer.write(cameraPicture(4000, 3000));
    }
    const QString ours = folder + QStringLiteral("/ours.jpg");
    const QString oursChild = folder + QStringLiteral("/ours-process.jpg");
    const QString theirs = folder + QStringLiteral("/imagemagick.jpg");
    const QStringList convertArgs = {
        source, QStringLiteral("-resize"), QStringLiteral("1024x768"), QStringLiteral("-quality"), QStringLiteral("50"),
        theirs};
    const QString self = QCoreApplication::applicationFilePath();

    // One warm-up of each, so every timed run finds the file in the page cache.
    fields::resizePhoto(source, ours, 1024, 50);
    runProcess(self, {QStringLiteral("--child"), source, oursChild});
    runProcess(convert, convertArgs);

    QList<double> inProcess, asProcess, magick;
    for (int i = 0; i < runs; ++i) {
        // Alternate the order so neither side always runs on a warmer machine.
        auto timeOurs = [&] {
            QElapsedTimer t;
            t.start();
            fields::resizePhoto(source, ours, 1024, 50);
            inProcess << t.nsecsElapsed() / 1e6;
            asProcess << runProcess(self, {QStringLiteral("--child"), source, oursChild});
        };
        auto timeTheirs = [&] { magick << runProcess(convert, convertArgs); };
        if (i % 2) {
            timeTheirs();
            timeOurs();
        } else {
            timeOurs();
            timeTheirs();
        }
    }
    const double mIn = median(inProcess);
    const double mProc = median(asProcess);
    const double mMagick = median(magick);
    out << "source:        " << QFileInfo(source).size() << " bytes, 4000x3000, JPEG quality 92\n";
    out << "outputs:       ours " << QImageReader(ours).size().width() << "x" << QImageReader(ours).size().height()
        << " (" << QFileInfo(ours).size() << " bytes), ImageMagick " << QImageReader(theirs).size().width() << "x"
        << QImageReader(theirs).size().height() << " (" << QFileInfo(theirs).size() << " bytes)\n";
    out << "runs:          " << runs << "\n";
    out << QStringLiteral("ours in-process   median %1 ms\n").arg(mIn, 0, 'f', 1);
    out << QStringLiteral("ours as a process median %1 ms\n").arg(mProc, 0, 'f', 1);
    out << QStringLiteral("ImageMagick       median %1 ms  (%2)\n").arg(mMagick, 0, 'f', 1).arg(convert);
    out << QStringLiteral("ratio in-process / ImageMagick: %1\n").arg(mIn / mMagick, 0, 'f', 2);
    out << QStringLiteral("ratio as a process / ImageMagick: %1\n").arg(mProc / mMagick, 0, 'f', 2);
    out << "machine:       " << cpuModel() << ", " << QThread::idealThreadCount() << " logical CPUs, "
        << QSysInfo::prettyProductName() << ", Qt " << qVersion() << "\n";
    out << "ImageMagick:   " << firstLine(convert, {QStringLiteral("-version")}) << "\n";
    return 0;
}
