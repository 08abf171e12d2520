// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Draws the deletion sweep as a PNG of two charts against the number of rows deleted: the
// deletion's wall time with its floor, and each request's time above the service's delay, where
// the program and its peers differ. The sweep's CSV has the columns
// rows,program_ms,libcurl_ms,socket_ms,service_ms,floor_ms.
// Usage: quillory-bench-plot SWEEP.csv OUT.png
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Point {
    double rows, program, libcurl, socket, service, floor;
};

double niceStep(double range, int ticks) {
    const double raw = range / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= step * magnitude)
            return step * magnitude;
    return 10 * magnitude;
}

struct Series {
    std::function<double(const Point &)> value;
    QColor colour;
    Qt::PenStyle style;
    QString label;
};

void chart(QPainter &painter, const QRectF &plot, const std::vector<Point> &points,
           const std::vector<Series> &series, const QString &title, const QString &yLabel) {
    double maxRows = 0, maxY = 0;
    for (const Point &p : points) {
        maxRows = std::max(maxRows, p.rows);
        for (const Series &s : series)
            maxY = std::max(maxY, s.value(p));
    }
    const double xStep = niceStep(maxRows, 8);
    const double yStep = niceStep(maxY > 0 ? maxY : 1, 6);
    const double xMax = std::ceil(maxRows / xStep) * xStep;
    const double yMax = std::ceil(maxY / yStep) * yStep + yStep;
    const auto at = [&](double rows, double y) {
        return QPointF(plot.left() + rows / xMax * plot.width(),
                       plot.bottom() - y / yMax * plot.height());
    };

    painter.setPen(QColor(225, 225, 225));
    for (double y = 0; y <= yMax + 1e-9; y += yStep)
        painter.drawLine(at(0, y), at(xMax, y));
    for (double x = 0; x <= xMax + 1e-9; x += xStep)
        painter.drawLine(at(x, 0), at(x, yMax));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    for (double y = 0; y <= yMax + 1e-9; y += yStep)
        painter.drawText(QRectF(plot.left() - 70, at(0, y).y() - 10, 62, 20),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(y));
    for (double x = 0; x <= xMax + 1e-9; x += xStep)
        painter.drawText(QRectF(at(x, 0).x() - 30, plot.bottom() + 6, 60, 20), Qt::AlignCenter,
                         QString::number(x));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 28, plot.width(), 22), Qt::AlignCenter,
                     QStringLiteral("checked rows deleted"));
    painter.save();
    painter.translate(plot.left() - 80, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-200, -12, 400, 24), Qt::AlignCenter, yLabel);
    painter.restore();
    QFont bold = painter.font();
    bold.setBold(true);
    painter.save();
    painter.setFont(bold);
    painter.drawText(QRectF(plot.left(), plot.top() - 30, plot.width(), 24), Qt::AlignCenter,
                     title);
    painter.restore();

    int legendRow = 0;
    for (const Series &s : series) {
        QPainterPath path(at(points.front().rows, s.value(points.front())));
        for (const Point &p : points)
            path.lineTo(at(p.rows, s.value(p)));
        painter.setPen(QPen(s.colour, 2.5, s.style));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(s.colour);
        for (const Point &p : points)
            painter.drawEllipse(at(p.rows, s.value(p)), 3.5, 3.5);
        const QPointF legend(plot.left() + 16, plot.top() + 20 + 22 * legendRow++);
        painter.drawLine(legend, legend + QPointF(32, 0));
        painter.setPen(Qt::black);
        painter.drawText(legend + QPointF(40, 5), s.label);
    }
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SWEEP.csv OUT.png\n", argv[0]);
        return 2;
    }
    QFile csv(QString::fromLocal8Bit(argv[1]));
    if (!csv.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<Point> points;
    QTextStream in(&csv);
    in.readLine();
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(QLatin1Char(','));
        if (cells.size() == 6)
            points.push_back({cells[0].toDouble(), cells[1].toDouble(), cells[2].toDouble(),
                              cells[3].toDouble(), cells[4].toDouble(), cells[5].toDouble()});
    }
    if (points.size() < 2) {
        std::fprintf(stderr, "%s holds fewer than two points\n", argv[1]);
        return 1;
    }

    const QSize size(1400, 620);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    QFont title = font;
    title.setPixelSize(18);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(0, 10, size.width(), 28), Qt::AlignCenter,
                     QStringLiteral("Bulk deletion over HTTPS, service answering after 5 ms"));
    painter.setFont(font);

    const QColor program(30, 100, 200), libcurl(220, 120, 20), socket(40, 150, 70),
        service(150, 60, 160), floor(90, 90, 90);
    chart(painter, QRectF(110, 90, 560, 430), points,
          {{[](const Point &p) { return p.program; }, program, Qt::SolidLine,
            QStringLiteral("the program")},
           {[](const Point &p) { return p.floor; }, floor, Qt::DashLine,
            QStringLiteral("floor: rows x 5 ms")}},
          QStringLiteral("Deletion time"), QStringLiteral("ms"));
    const auto above = [](double Point::*field) {
        return [field](const Point &p) { return (p.*field - p.floor) * 1000 / p.rows; };
    };
    chart(
        painter, QRectF(810, 90, 560, 430), points,
        {{above(&Point::program), program, Qt::SolidLine, QStringLiteral("the program")},
         {above(&Point::libcurl), libcurl, Qt::SolidLine,
          QStringLiteral("libcurl loop, one easy handle")},
         {above(&Point::socket), socket, Qt::SolidLine,
          QStringLiteral("hand-written keep-alive client")},
         {above(&Point::service), service, Qt::DashLine, QStringLiteral("the service's own time")}},
        QStringLiteral("Time per request above the 5 ms delay"), QStringLiteral("us per request"));
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
