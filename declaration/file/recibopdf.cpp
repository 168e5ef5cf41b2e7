/*
 * Turns the receipt's item list into a one-page Letter PDF held in memory, using libHaru. An error
 * callback records the first failure in an `ErrorState`, which is checked after page setup, after
 * each item and when saving. Each item's 1/96-inch box is mapped to points with the origin moved
 * to the bottom left. Lines are stroked; texts are converted to Windows-1252 for the standard
 * Times fonts, measured with those fonts' own widths to elide or wrap them, and underlined by
 * hand. The finished document is saved to libHaru's memory stream and copied out.
 */
#include "declaration/file/recibopdf.h"

#include "runtime/win1252.h"

#include <hpdf.h>

#include <QStringList>

namespace zul {

namespace {

constexpr HPDF_REAL kPageWidth = 612;  // Letter, in points
constexpr HPDF_REAL kPageHeight = 792;
// A 3 mm margin in points, about 8.5 pt.
constexpr HPDF_REAL kMargin = 3.0 * 72.0 / 25.4;
// 0.75 pt per layout unit; a full-width 718-unit rule becomes 538.5 pt.
constexpr HPDF_REAL kPointsPerUnit = 72.0 / 96.0; // the items are laid out in 1/96 inch
// The line height of a wrapped caption, as a multiple of the font size.
constexpr HPDF_REAL kLineSpacing = 1.15;

// The first error reported by libHaru, kept for the message built in `reciboPdf`.
struct ErrorState {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void onError(HPDF_STATUS code, HPDF_STATUS detail, void *user)
{
    auto *state = static_cast<ErrorState *>(user);
    // Later errors are ignored so the message names the first failure, not what followed from it.
    if (state->code == HPDF_OK) {
        state->code = code;
        state->detail = detail;
    }
}

// Owns the document: freed on every way out.
class Document
{
public:
    // `HPDF_New` can return null; `reciboPdf` checks `get()` before any use.
    explicit Document(ErrorState *state)
        : m_pdf(HPDF_New(onError, state))
    {
    }
    ~Document()
    {
        if (m_pdf)
            HPDF_Free(m_pdf);
    }
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;
    HPDF_Doc get() const { return m_pdf; }

private:
    HPDF_Doc m_pdf;
};

HPDF_REAL textWidth(HPDF_Font font, HPDF_REAL size, const QByteArray &bytes)
{
    const HPDF_TextWidth w = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()),
                                                 HPDF_UINT(bytes.size()));
    // libHaru widths are in thousandths of the font size; a width of 500 at 8 pt is 4 pt.
    return HPDF_REAL(w.width) * size / 1000;
}

// Cuts `bytes` so that it and an ellipsis fit in `room` points.
QByteArray elided(HPDF_Font font, HPDF_REAL size, QByteArray bytes, HPDF_REAL room)
{
    if (textWidth(font, size, bytes) <= room)
        return bytes;
    const QByteArray ellipsis("\x85", 1); // "…" in Windows-1252
    // Each Windows-1252 character is one byte, so chopping one byte removes one character; if
    // nothing fits, only the ellipsis remains.
    while (!bytes.isEmpty() && textWidth(font, size, bytes + ellipsis) > room)
        bytes.chop(1);
    return bytes + ellipsis;
}

// Breaks `bytes` at blanks into lines no wider than `width`; a word wider than the line stays
// whole on its own line.
QList<QByteArray> wrapped(HPDF_Font font, HPDF_REAL size, const QByteArray &bytes, HPDF_REAL width)
{
    QList<QByteArray> lines;
    QByteArray current;
    // Split on single blanks: two blanks in a row give an empty word, which keeps one of the
    // blanks in the line.
    for (const QByteArray &word : bytes.split(' ')) {
        const QByteArray candidate = current.isEmpty() ? word : current + ' ' + word;
        // The first word of a line is always accepted, which is what keeps an over-wide word
        // whole.
        if (!current.isEmpty() && textWidth(font, size, candidate) > width) {
            lines << current;
            current = word;
        } else {
            current = candidate;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

} // namespace

bool reciboPdf(const QList<ReciboItem> &items, QByteArray *out, QString *error)
{
    out->clear();
    ErrorState state;
    Document doc(&state);
    HPDF_Doc pdf = doc.get();
    // The message carries the stage plus the recorded error code in four hex digits and its detail
    // in decimal.
    auto failed = [&](const char *what) {
        *error = QStringLiteral("o protocolo não pôde ser montado (%1, erro 0x%2/%3)")
                     .arg(QLatin1String(what))
                     .arg(uint(state.code), 4, 16, QLatin1Char('0'))
                     .arg(uint(state.detail));
        return false;
    };
    if (!pdf) {
        *error = QStringLiteral("o protocolo não pôde ser montado: falta memória");
        return false;
    }
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "ZIV " ZUL_VERSION_TEXT);
    HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, "Protocolo da ZIV");
    HPDF_Font regular = HPDF_GetFont(pdf, "Times-Roman", "WinAnsiEncoding");
    HPDF_Font bold = HPDF_GetFont(pdf, "Times-Bold", "WinAnsiEncoding");
    HPDF_Page page = HPDF_AddPage(pdf);
    // Font and page failures surface through the callback as well as through null handles, so both
    // are checked.
    if (state.code != HPDF_OK || !page || !regular || !bold)
        return failed("página");
    HPDF_Page_SetWidth(page, kPageWidth);
    HPDF_Page_SetHeight(page, kPageHeight);
    // 0.75 pt is one layout unit, the 1-unit pen of the painted version.
    HPDF_Page_SetLineWidth(page, 0.75);

    // From the layout's units (origin at the top left of the printable area) to the page's
    // points (origin at the bottom left).
    auto px = [](qreal x) { return HPDF_REAL(kMargin + x * kPointsPerUnit); };
    // Flips the vertical axis: layout y = 0 lands at 792 − 8.5 ≈ 783.5 pt.
    auto py = [](qreal y) { return HPDF_REAL(kPageHeight - kMargin - y * kPointsPerUnit); };

    for (const ReciboItem &it : items) {
        if (it.isLine()) {
            HPDF_Page_MoveTo(page, px(it.box.left()), py(it.box.top()));
            HPDF_Page_LineTo(page, px(it.box.right()), py(it.box.bottom()));
            HPDF_Page_Stroke(page);
            continue;
        }
        if (it.text.isEmpty())
            continue;
        HPDF_Font font = it.bold ? bold : regular;
        const HPDF_REAL size = HPDF_REAL(it.pointSize);
        const HPDF_REAL ascent = HPDF_REAL(HPDF_Font_GetAscent(font)) * size / 1000;
        const HPDF_REAL width = HPDF_REAL(it.box.width() * kPointsPerUnit);
        QByteArray bytes = toWindows1252(it.text);
        QList<QByteArray> lines;
        if (it.wrap)
            lines = wrapped(font, size, bytes, width);
        else if (it.room > 0)
            lines << elided(font, size, bytes, HPDF_REAL(it.room * kPointsPerUnit));
        else
            lines << bytes;

        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, size);
        QList<std::pair<HPDF_REAL, HPDF_REAL>> underlines; // x and width of each line
        // The layout anchors texts at their box's top, so the first baseline sits one ascent below
        // it.
        HPDF_REAL baseline = py(it.box.top()) - ascent;
        QList<HPDF_REAL> baselines;
        for (const QByteArray &line : std::as_const(lines)) {
            const HPDF_REAL w = textWidth(font, size, line);
            const HPDF_REAL x = it.right ? px(it.box.right()) - w : px(it.box.left());
            HPDF_Page_TextOut(page, x, baseline, line.constData());
            underlines.append({x, w});
            baselines.append(baseline);
            // Each further wrapped line sits 1.15 × size lower, 9.2 pt at 8 pt.
            baseline -= size * kLineSpacing;
        }
        HPDF_Page_EndText(page);
        if (it.underline) {
            for (int i = 0; i < underlines.size(); ++i) {
                // Underlines are drawn a tenth of the font size below each baseline, one per
                // printed line.
                const HPDF_REAL y = baselines[i] - size * 0.1f;
                HPDF_Page_MoveTo(page, underlines[i].first, y);
                HPDF_Page_LineTo(page, underlines[i].first + underlines[i].second, y);
                HPDF_Page_Stroke(page);
            }
        }
        // Checked per item so a failure stops at the first broken text.
        if (state.code != HPDF_OK)
            return failed("texto");
    }

    if (HPDF_SaveToStream(pdf) != HPDF_OK)
        return failed("gravação");
    HPDF_UINT32 size = HPDF_GetStreamSize(pdf);
    out->resize(qsizetype(size));
    // This fails only when the read fails and the callback has also recorded an error.
    if (HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE *>(out->data()), &size) != HPDF_OK && state.code != HPDF_OK)
        return failed("leitura");
    // Shrinks to the number of bytes the read actually returned.
    out->resize(qsizetype(size));
    if (out->isEmpty()) {
        *error = QStringLiteral("o protocolo ficou vazio");
        return false;
    }
    return true;
}

} // namespace zul
