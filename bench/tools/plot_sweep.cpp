// Draws the deletion sweep (rows,reuse_ms,no_reuse_ms,floor_ms) as a PNG line chart.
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
#include <vector>

namespace {

struct Point {
    double rows, reuse, noReuse, floor;
};

double niceStep(double range, int ticks) {
    const double raw = range / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= step * magnitude)
            return step * magnitude;
    return 10 * magnitude;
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
        if (cells.size() == 4)
            points.push_back({cells[0].toDouble(), cells[1].toDouble(), cells[2].toDouble(),
                              cells[3].toDouble()});
    }
    if (points.size() < 2) {
        std::fprintf(stderr, "%s holds fewer than two points\n", argv[1]);
        return 1;
    }

    const QSize size(960, 600);
    const QRectF plot(90, 60, size.width() - 130, size.height() - 140);
    double maxRows = 0, maxMs = 0;
    for (const Point &p : points) {
        maxRows = std::max(maxRows, p.rows);
        maxMs = std::max({maxMs, p.reuse, p.noReuse, p.floor});
    }
    const double xStep = niceStep(maxRows, 8);
    const double yStep = niceStep(maxMs, 8);
    const double xMax = std::ceil(maxRows / xStep) * xStep;
    const double yMax = std::ceil(maxMs / yStep) * yStep;
    const auto at = [&](double rows, double ms) {
        return QPointF(plot.left() + rows / xMax * plot.width(),
                       plot.bottom() - ms / yMax * plot.height());
    };

    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);

    painter.setPen(QColor(225, 225, 225));
    for (double y = 0; y <= yMax + 1e-9; y += yStep)
        painter.drawLine(at(0, y), at(xMax, y));
    for (double x = 0; x <= xMax + 1e-9; x += xStep)
        painter.drawLine(at(x, 0), at(x, yMax));
    painter.setPen(Qt::black);
    painter.drawRect(plot);
    for (double y = 0; y <= yMax + 1e-9; y += yStep)
        painter.drawText(QRectF(0, at(0, y).y() - 10, plot.left() - 8, 20),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(y));
    for (double x = 0; x <= xMax + 1e-9; x += xStep)
        painter.drawText(QRectF(at(x, 0).x() - 30, plot.bottom() + 6, 60, 20), Qt::AlignCenter,
                         QString::number(x));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 30, plot.width(), 24), Qt::AlignCenter,
                     QStringLiteral("checked rows deleted"));
    painter.save();
    painter.translate(24, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-150, -12, 300, 24), Qt::AlignCenter,
                     QStringLiteral("deletion time (ms)"));
    painter.restore();
    QFont title = font;
    title.setPixelSize(18);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(0, 12, size.width(), 30), Qt::AlignCenter,
                     QStringLiteral("Bulk deletion over HTTPS, service answering after 5 ms"));
    painter.setFont(font);

    struct Series {
        double Point::*field;
        QColor colour;
        Qt::PenStyle style;
        const char *label;
    };
    const Series series[] = {
        {&Point::noReuse, QColor(200, 60, 40), Qt::SolidLine, "connection reuse off"},
        {&Point::reuse, QColor(30, 100, 200), Qt::SolidLine, "connection reuse on (the program)"},
        {&Point::floor, QColor(90, 90, 90), Qt::DashLine, "floor: rows x 5 ms"},
    };
    int legendRow = 0;
    for (const Series &s : series) {
        QPainterPath path(at(points.front().rows, points.front().*s.field));
        for (const Point &p : points)
            path.lineTo(at(p.rows, p.*s.field));
        painter.setPen(QPen(s.colour, 2.5, s.style));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(s.colour);
        for (const Point &p : points)
            painter.drawEllipse(at(p.rows, p.*s.field), 4, 4);
        const QPointF legend(plot.left() + 20, plot.top() + 24 + 24 * legendRow++);
        painter.drawLine(legend, legend + QPointF(36, 0));
        painter.setPen(Qt::black);
        painter.drawText(legend + QPointF(46, 5), QString::fromLatin1(s.label));
    }
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
