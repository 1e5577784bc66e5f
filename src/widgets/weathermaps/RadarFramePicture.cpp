/*
 * Turns a decoded radar frame into pixels sized for one map panel, stores them compactly and gives
 * them back for painting or comparison. make() resamples the wanted part of the frame, finds the
 * box of pixels that are not clear, passes it through cutToPanel() and hands it to keep(), which
 * tries encode() and falls back to a plain image. A finished picture therefore holds runs, an
 * image or, when dry, neither, and the reading methods branch on `runs` first. Stored runs are
 * decoded only by Runs::expandRow(), whether for toImage(), rows() or difference().
 */
#include "RadarFramePicture.h"

#include "RadarViews.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

// Each row as tokens: a word `count << 1 | 1` followed by the one pixel repeated, or a word
// `count << 1` followed by that many pixels.
struct RadarFramePicture::Runs {
    // Rows follow one another without padding. With pixels A and B, the row A A A A B becomes the
    // four words 9, A, 2, B: 4 << 1 | 1 is 9 and 1 << 1 is 2.
    std::vector<quint32> words;
    std::vector<quint32> rowStarts; // where each row's tokens start, and where the last ends

    qint64 bytes() const
    {
        // Capacity is counted rather than size, because reserved words take memory too.
        return qint64((words.capacity() + rowStarts.capacity()) * sizeof(quint32));
    }
    // The row's pixels [left, right) into `out`.
    void expandRow(int row, QRgb* out, int left, int right) const
    {
        // A token's length is known only from its head word, so the walk has to begin at the row's
        // start even when `left` lies far to the right. `left` must not be negative, and `out`
        // needs room for right - left pixels, with out[0] standing for column `left`.
        const quint32* at = words.data() + rowStarts[std::size_t(row)];
        const quint32* end = words.data() + rowStarts[std::size_t(row) + 1];
        int x = 0;
        while (at < end && x < right) {
            const quint32 head = *at++;
            const int count = int(head >> 1);
            // The token covers columns [x, x + count) and only its overlap with [left, right) is
            // written. With left 2, right 5 and a token of 4 pixels at x = 0, from is 2 and to is
            // 4, so out[0] and out[1] are filled. A token wholly to the left gives from > to or
            // from == to and writes nothing.
            const int from = std::max(x, left), to = std::min(x + count, right);
            if (head & 1) {
                if (from < to)
                    std::fill_n(out + (from - left), to - from, QRgb(*at));
                // A run stores its pixel once, so one word is passed whatever its length, while
                // the other kind passes `count` words. Both steps happen even if nothing was
                // written, or a pixel would next be read as a head.
                ++at;
            } else {
                if (from < to)
                    std::memcpy(out + (from - left), at + (from - x),
                                std::size_t(to - from) * sizeof(QRgb));
                at += count;
            }
            x += count;
        }
    }
};

namespace {

// The source pixels one output pixel is made of, with their weights (summing to 1).
struct Taps {
    // weights[k] belongs to source pixel first + k.
    int first = 0;
    std::vector<float> weights;
};

// A tent filter over the part [start, start + length) of a row or column of `sourceCount`
// pixels, for `outCount` output pixels: linear interpolation when enlarging, widened to the
// footprint of an output pixel when shrinking so that no echo is skipped.
std::vector<Taps> tapsFor(double start, double length, int outCount, int sourceCount)
{
    std::vector<Taps> all(static_cast<std::size_t>(outCount));
    const double scale = length / outCount;
    // At least one source pixel, so that an enlarged output pixel lying between two source pixels
    // still reaches both of them.
    const double radius = std::max(1.0, scale);
    for (int i = 0; i < outCount; ++i) {
        // Pixel centres lie at half positions, hence the 0.5 added in output pixels and taken off
        // in source pixels. Shrinking 512 pixels to 256 gives scale 2, and output pixel 0 is
        // centred at 0.5, midway between source pixels 0 and 1.
        const double centre = start + (i + 0.5) * scale - 0.5;
        const int low = std::max(0, int(std::ceil(centre - radius)));
        const int high = std::min(sourceCount - 1, int(std::floor(centre + radius)));
        Taps& taps = all[std::size_t(i)];
        float sum = 0;
        for (int k = low; k <= high; ++k) {
            const float weight = float(std::max(0.0, 1 - std::abs(k - centre) / radius));
            taps.weights.push_back(weight);
            sum += weight;
        }
        // Taps beyond the border were cut off, so the rest are scaled back to a total of 1;
        // otherwise the picture would fade along its edges. For scale 2 and centre 0.5 the taps 0,
        // 1 and 2 weigh 0.75, 0.75 and 0.25, which become about 0.43, 0.43 and 0.14.
        if (sum > 0) {
            taps.first = low;
            for (float& weight : taps.weights)
                weight /= sum;
        } else { // outside the picture: its nearest edge pixel
            taps.first = std::clamp(int(std::lround(centre)), 0, sourceCount - 1);
            // One full weight keeps the list from being empty, which resample() relies on when it
            // works out its last column from weights.size().
            taps.weights = {1.0f};
        }
    }
    return all;
}

// The formats a decoded frame comes in are read directly; any other is converted first.
QImage readable(const QImage& frame)
{
    switch (frame.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB32:
    case QImage::Format_Indexed8:
        return frame;
    default:
        break;
    }
    return frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Fades the picture's pixels outside the panel's rounded shape (its corners and the half pixel
// of its edge), as the panel's own layers are, so that the picture can be put on without a
// clip. `origin` is the picture's place in the panel.
void cutToPanel(QImage& picture, const QPoint& origin, const QSize& panel, qreal ratio)
{
    // The panel is symmetric, so distances are taken from its centre and one quadrant's arithmetic
    // serves all four. innerX and innerY reach from the centre to the centre of a corner's circle,
    // measured on an outline drawn in by half a logical pixel.
    const double inset = 0.5 * ratio, radius = RadarMapView::cornerRadius * ratio;
    const double cx = panel.width() / 2.0, cy = panel.height() / 2.0;
    const double innerX = cx - inset - radius, innerY = cy - inset - radius;
    for (int y = 0; y < picture.height(); ++y) {
        const double qy = std::abs(origin.y() + y + 0.5 - cy) - innerY;
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const double qx = std::abs(origin.x() + x + 0.5 - cx) - innerX;
            if (qx <= radius - 1 && qy <= radius - 1)
                continue; // well inside
            // Signed distance from the outline in device pixels, negative inside. The hypot term
            // counts only the parts beyond the circle's centre, and the min term gives the depth
            // when both parts are negative. With radius 10, qx 10 and qy -5 the sum is 10 + 0 - 10
            // = 0, exactly on the outline.
            const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) +
                                   std::min(std::max(qx, qy), 0.0) - radius;
            // The edge is a ramp one device pixel wide: a distance of -0.5 gives full cover, 0
            // gives half and 0.5 gives none.
            const double cover = std::clamp(0.5 - outside, 0.0, 1.0);
            if (cover >= 1)
                continue;
            // The pixels are premultiplied, so colour and alpha shrink by the same factor;
            // lowering alpha alone would leave colours larger than their alpha.
            const QRgb p = line[x];
            const auto scaled = [cover](int v) { return int(std::lround(v * cover)); };
            line[x] =
                qRgba(scaled(qRed(p)), scaled(qGreen(p)), scaled(qBlue(p)), scaled(qAlpha(p)));
        }
    }
}

} // namespace

QImage RadarFramePicture::resample(const QImage& frame, const QRectF& source, const QSize& size)
{
    // Written as !(x > 0) so that a NaN width or height is refused along with zero and negative
    // ones.
    if (frame.isNull() || size.isEmpty() || !(source.width() > 0) || !(source.height() > 0))
        return {};
    const QImage image = readable(frame);
    const QImage::Format format = image.format();
    std::array<QRgb, 256> palette{};
    if (format == QImage::Format_Indexed8) {
        // The filter averages premultiplied colours, so a clear pixel adds no colour to its
        // neighbours. For a palette picture the multiplication is done once per entry instead of
        // once per pixel read.
        const QList<QRgb> table = image.colorTable();
        for (qsizetype i = 0; i < table.size() && i < 256; ++i)
            palette[std::size_t(i)] = qPremultiply(table[i]);
    }
    const auto pixel = [format, &palette](const uchar* line, int x) -> QRgb {
        switch (format) {
        case QImage::Format_Indexed8:
            return palette[line[x]];
        case QImage::Format_ARGB32:
            return qPremultiply(reinterpret_cast<const QRgb*>(line)[x]);
        default: // premultiplied, or opaque
            return reinterpret_cast<const QRgb*>(line)[x];
        }
    };

    const std::vector<Taps> columns =
        tapsFor(source.x(), source.width(), size.width(), image.width());
    const std::vector<Taps> rows =
        tapsFor(source.y(), source.height(), size.height(), image.height());
    // Centres grow from left to right, so the first and last output columns bound the source
    // columns that are needed. The rest of each source row is left unread.
    const int left = columns.front().first;
    const int right = columns.back().first + int(columns.back().weights.size()) - 1;
    const int span = right - left + 1;
    // Four floats for each source column, in the order alpha, red, green, blue. The buffer is
    // reused for each output row and has to be cleared first because the column pass adds to it.
    std::vector<float> row(std::size_t(span) * 4);

    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        // Down the column first, into one row of the source's width ...
        std::fill(row.begin(), row.end(), 0.0f);
        const Taps& down = rows[std::size_t(y)];
        for (std::size_t k = 0; k < down.weights.size(); ++k) {
            const float weight = down.weights[k];
            if (weight == 0)
                continue;
            const uchar* line = image.constScanLine(down.first + int(k));
            float* sum = row.data();
            for (int x = left; x <= right; ++x, sum += 4) {
                const QRgb p = pixel(line, x);
                if (p == 0)
                    continue;
                sum[0] += weight * float(qAlpha(p));
                sum[1] += weight * float(qRed(p));
                sum[2] += weight * float(qGreen(p));
                sum[3] += weight * float(qBlue(p));
            }
        }
        // ... then across it.
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const Taps& across = columns[std::size_t(x)];
            float a = 0, r = 0, g = 0, b = 0;
            // `row` begins at source column `left`, not at 0, so the tap's position is shifted by
            // it before indexing.
            const float* at = row.data() + std::size_t(across.first - left) * 4;
            for (std::size_t k = 0; k < across.weights.size(); ++k, at += 4) {
                const float weight = across.weights[k];
                a += weight * at[0];
                r += weight * at[1];
                g += weight * at[2];
                b += weight * at[3];
            }
            const int alpha = std::clamp(int(a + 0.5f), 0, 255);
            // Colour and alpha are rounded separately, and a premultiplied channel must not exceed
            // its alpha, so alpha is the upper bound here.
            const auto channel = [alpha](float v) { return std::clamp(int(v + 0.5f), 0, alpha); };
            target[x] = qRgba(channel(r), channel(g), channel(b), alpha);
        }
    }
    return out;
}

RadarFramePicture RadarFramePicture::make(const QImage& frame, const QSize& devicePanel,
                                          double crop, qreal ratio)
{
    RadarFramePicture picture;
    // An empty panel leaves picture.panel empty and isMade() false. Once the panel is set below,
    // an early return means a picture that is made but dry, which fits() accepts like any other.
    if (devicePanel.isEmpty())
        return picture;
    picture.panel = devicePanel;
    picture.cropFraction = crop;
    picture.ratio = ratio;
    const QRectF source = RadarMapView::sourceRect(frame.size(), QSizeF(devicePanel), crop);
    const QImage scaled = resample(frame, source, devicePanel);
    if (scaled.isNull())
        return picture;
    // The box of the pixels that hold anything: most of a frame is clear.
    int top = scaled.height(), bottom = -1, left = scaled.width(), right = -1;
    for (int y = 0; y < scaled.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        int first = 0;
        while (first < scaled.width() && line[first] == 0)
            ++first;
        // Clear rows must be skipped before the search from the right, which has no bound of its
        // own and stops only because the row is known to hold a pixel that is not zero.
        if (first == scaled.width())
            continue;
        int last = scaled.width() - 1;
        while (line[last] == 0)
            --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0)
        return picture;
    // This QRect constructor takes both corners as inside the box: left 3 and right 5 make it 3
    // pixels wide.
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    QImage echo = box.size() == scaled.size() ? scaled : scaled.copy(box);
    cutToPanel(echo, box.topLeft(), devicePanel, ratio);
    return keep(echo, box.topLeft(), devicePanel, crop, ratio);
}

namespace {

// The rows of `box` as runs, or nothing when they would not take at most half its bytes.
std::shared_ptr<const RadarFramePicture::Runs> encode(const QImage& box)
{
    constexpr int shortest = 3; // a run of fewer pixels is cheaper left among the others
    const int w = box.width(), h = box.height();
    // A word is as large as a pixel, so half the pixel count in words is half the image's bytes. A
    // box of 100 x 40 pixels may use up to 2000 words; the row starts are not part of this count.
    const std::size_t limit = std::size_t(w) * std::size_t(h) / 2;
    auto runs = std::make_shared<RadarFramePicture::Runs>();
    runs->rowStarts.reserve(std::size_t(h) + 1);
    // Length of the run starting at x, counted no further than `most`. The small limit used below
    // keeps the search for the end of a mixed stretch from measuring a long run that is measured
    // again afterwards.
    const auto runAt = [w](const QRgb* line, int x, int most) {
        int n = 1;
        while (x + n < w && n < most && line[x + n] == line[x])
            ++n;
        return n;
    };
    for (int y = 0; y < h; ++y) {
        runs->rowStarts.push_back(quint32(runs->words.size()));
        const auto* line = reinterpret_cast<const QRgb*>(box.constScanLine(y));
        int x = 0;
        while (x < w) {
            const int run = runAt(line, x, w);
            if (run >= shortest) {
                runs->words.push_back(quint32(run) << 1 | 1);
                runs->words.push_back(line[x]);
                x += run;
                continue;
            }
            const int start = x;
            // Collects pixels up to the next run worth its own token. The pixel at `start` does
            // not begin such a run, so x moves at least once and the token is not empty. Stepping
            // over a pair at once is fine, because its second pixel cannot begin a longer run than
            // its first.
            while (x < w) {
                const int next = runAt(line, x, shortest);
                if (next >= shortest)
                    break;
                x += next;
            }
            runs->words.push_back(quint32(x - start) << 1);
            runs->words.insert(runs->words.end(), line + start, line + x);
        }
        // Checked after each row, so a box that does not shrink is given up early. The null result
        // tells keep() to hold the plain image.
        if (runs->words.size() > limit)
            return nullptr;
    }
    // Closing entry: the last row's end is read from rowStarts[row + 1] as for the others.
    runs->rowStarts.push_back(quint32(runs->words.size()));
    runs->words.shrink_to_fit();
    return runs;
}

} // namespace

RadarFramePicture RadarFramePicture::keep(const QImage& box, const QPoint& offset,
                                          const QSize& devicePanel, double crop, qreal ratio)
{
    RadarFramePicture picture;
    picture.panel = devicePanel;
    picture.cropFraction = crop;
    picture.ratio = ratio;
    if (box.isNull())
        return picture;
    // encode() and the row readers treat each pixel as one premultiplied 32-bit word, so any other
    // format has to be converted before either form is stored.
    const QImage pixels = box.format() == QImage::Format_ARGB32_Premultiplied
                              ? box
                              : box.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    picture.size = pixels.size();
    picture.offset = offset;
    picture.runs = encode(pixels);
    if (!picture.runs) {
        picture.image = pixels;
        picture.image.setDevicePixelRatio(ratio);
    }
    return picture;
}

qint64 RadarFramePicture::bytes() const
{
    return runs ? runs->bytes() : image.sizeInBytes();
}

qint64 RadarFramePicture::key() const
{
    // Copies share the same runs or image data and so give the same number. For runs it is an
    // address, which identifies them only while some copy keeps them alive.
    return runs ? qint64(reinterpret_cast<quintptr>(runs.get())) : image.cacheKey();
}

bool RadarFramePicture::isHeldHereOnly() const
{
    // A dry picture gives false, as a null QImage does not count as detached. The answer holds
    // only as long as no other thread copies or drops the picture.
    return runs ? runs.use_count() == 1 : image.isDetached();
}

QImage RadarFramePicture::toImage() const
{
    if (!runs)
        return image;
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        runs->expandRow(y, reinterpret_cast<QRgb*>(out.scanLine(y)), 0, size.width());
    out.setDevicePixelRatio(ratio);
    return out;
}

QImage RadarFramePicture::rows(int first, int count, QImage& scratch, int left, int right) const
{
    // The start is clamped before the count, since the count is limited by what remains below it.
    // In a box of 10 rows, first 8 and count 5 give rows 8 and 9.
    first = std::clamp(first, 0, size.height());
    count = std::clamp(count, 0, size.height() - first);
    left = std::clamp(left, 0, size.width());
    right = std::clamp(right < 0 ? size.width() : right, left, size.width());
    const int width = right - left;
    if (count == 0 || width == 0 || isDry())
        return {};
    if (!runs) {
        // Wraps the picture's own memory without copying, so the picture must outlive the returned
        // part. The full image's bytesPerLine() is passed because the next row still lies one
        // whole image row further on, however narrow the part is.
        QImage part(image.constScanLine(first) + std::size_t(left) * sizeof(QRgb), width, count,
                    image.bytesPerLine(), image.format());
        part.setDevicePixelRatio(ratio);
        return part;
    }
    // Each dimension only grows, so paints of differing sizes settle on one buffer. A null scratch
    // has width 0 and is allocated here on first use.
    if (scratch.width() < width || scratch.height() < count ||
        scratch.format() != QImage::Format_ARGB32_Premultiplied)
        scratch = QImage(std::max(scratch.width(), width), std::max(scratch.height(), count),
                         QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < count; ++y)
        runs->expandRow(first + y, reinterpret_cast<QRgb*>(scratch.scanLine(y)), left, right);
    // Column `left` was expanded to the start of each scratch row, so the part begins at the
    // buffer's first byte. It borrows that memory and must be drawn before the same scratch is
    // passed in again.
    QImage part(scratch.bits(), width, count, scratch.bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
    part.setDevicePixelRatio(ratio);
    return part;
}

namespace {

// Row `y` of the panel's pixels [left, right) as the picture shows them, into `out`.
void panelRow(const RadarFramePicture& p, int y, int left, int right, QRgb* out)
{
    // Whatever lies outside the box counts as clear, which lets pictures with different boxes, or
    // a dry one, be compared over one common width.
    std::fill(out, out + (right - left), QRgb(0));
    if (p.isDry())
        return;
    const QRect box(p.offset, p.size);
    // QRect::right() is the last column inside the box, so 1 is added to get the open end used
    // here.
    const int from = std::max(left, box.left()), to = std::min(right, box.right() + 1);
    if (y < box.top() || y > box.bottom() || from >= to)
        return;
    const int row = y - box.top();
    if (p.runs)
        p.runs->expandRow(row, out + (from - left), from - box.left(), to - box.left());
    else
        std::memcpy(out + (from - left),
                    reinterpret_cast<const QRgb*>(p.image.constScanLine(row)) + (from - box.left()),
                    std::size_t(to - from) * sizeof(QRgb));
}

} // namespace

QRect RadarFramePicture::difference(const RadarFramePicture& a, const RadarFramePicture& b)
{
    const QRect boxA = a.isDry() ? QRect() : QRect(a.offset, a.size);
    const QRect boxB = b.isDry() ? QRect() : QRect(b.offset, b.size);
    const QRect all = boxA | boxB;
    // The same pixels at another offset still look different, so an equal key is not enough
    // without equal boxes.
    if (all.isEmpty() || (a.key() == b.key() && boxA == boxB))
        return {};
    // Rows kept as the same runs in the same place look the same without expanding them.
    const bool bothRuns = a.runs && b.runs && boxA == boxB;
    const int w = all.width();
    std::vector<QRgb> rowA(static_cast<std::size_t>(w)), rowB(static_cast<std::size_t>(w));
    int top = -1, bottom = -1, left = w, right = -1;
    for (int y = all.top(); y <= all.bottom(); ++y) {
        if (bothRuns) {
            const std::size_t r = std::size_t(y - boxA.top());
            const auto& ra = *a.runs;
            const auto& rb = *b.runs;
            // Equal tokens expand to equal pixels. The four-iterator form also compares the
            // lengths, since the same row may take a different number of words in each picture.
            if (std::equal(
                    ra.words.begin() + ra.rowStarts[r], ra.words.begin() + ra.rowStarts[r + 1],
                    rb.words.begin() + rb.rowStarts[r], rb.words.begin() + rb.rowStarts[r + 1]))
                continue;
        }
        panelRow(a, y, all.left(), all.right() + 1, rowA.data());
        panelRow(b, y, all.left(), all.right() + 1, rowB.data());
        int first = 0;
        while (first < w && rowA[std::size_t(first)] == rowB[std::size_t(first)])
            ++first;
        if (first == w)
            continue;
        int last = w - 1;
        while (rowA[std::size_t(last)] == rowB[std::size_t(last)])
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0)
        return {};
    // left and right count from all.left(), while top and bottom are already panel rows, so only
    // the columns are shifted.
    return QRect(QPoint(all.left() + left, top), QPoint(all.left() + right, bottom));
}
