/*
 * Reads a die-cut label file into a flat list of text, barcode, shape and picture objects and
 * paints that list. Open parses the XML into a node tree and turns the object kinds it knows into
 * list entries, with defaults for missing values. SetField then replaces contents by object name,
 * and Zeichnen fits the label into a target rectangle and hands each object to the draw function
 * of its kind. Positions and font heights stay in twips; only the painter's scale turns them into
 * device units. Zeichnen draws nothing until Open has succeeded.
 */
#include "app/belvu/dymo/DymoLabel.h"

#include "app/belvu/dymo/DymoXml.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace {

// A missing attribute counts as false, and so does any text other than "true" in whatever case;
// "1" is therefore false.
bool istWahr(const QString* s) { return s && s->trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }

// A missing child and an empty one both give an empty string, so callers that compare the result
// fall through to their default case.
QString kindText(const TDymoXmlKnoten& k, const QString& name)
{
    const TDymoXmlKnoten* c = k.Kind(name);
    return c ? c->Text.trimmed() : QString();
}

// A missing node, a missing attribute and unreadable text all give 0. Open relies on this for
// objects without Bounds and for paper without a size.
double zahl(const TDymoXmlKnoten* k, const QString& attribut)
{
    const QString* s = k ? k->Attribut(attribut) : nullptr;
    return s ? s->toDouble() : 0;   // the file writes numbers with a point, whatever the locale
}

// Each channel falls back on its own: with only Red="300" given, red becomes 255 and the other
// three keep the values of vorgabe. Text that is no number gives 0, not the default.
QColor farbe(const TDymoXmlKnoten* k, const QColor& vorgabe)
{
    if (!k)
        return vorgabe;
    auto teil = [&](const char* n, int v) {
        const QString* s = k->Attribut(QLatin1String(n));
        return s ? std::clamp(s->toInt(), 0, 255) : v;
    };
    return QColor(teil("Red", vorgabe.red()), teil("Green", vorgabe.green()), teil("Blue", vorgabe.blue()),
                  teil("Alpha", vorgabe.alpha()));
}

void schriftLesen(const TDymoXmlKnoten* f, TDymoLabelObjekt& o)
{
    if (!f)
        return;
    if (const QString* s = f->Attribut(QStringLiteral("Family")))
        o.Schrift = *s;
    // A missing, zero or negative size keeps the object's default, as a font height of 0 could not
    // be drawn or scaled.
    if (double g = zahl(f, QStringLiteral("Size")); g > 0)
        o.SchriftGroesse = g;
    // Unlike family and size, the four style flags are overwritten even when their attributes are
    // missing, so a Font node without Bold means not bold.
    o.Fett = istWahr(f->Attribut(QStringLiteral("Bold")));
    o.Kursiv = istWahr(f->Attribut(QStringLiteral("Italic")));
    o.Unterstrichen = istWahr(f->Attribut(QStringLiteral("Underline")));
    o.Durchgestrichen = istWahr(f->Attribut(QStringLiteral("Strikeout")));
}

// Missing or unknown values give left and vertically centred; the result always holds one
// horizontal and one vertical flag.
Qt::Alignment ausrichtung(const TDymoXmlKnoten& k)
{
    Qt::Alignment a;
    const QString h = kindText(k, QStringLiteral("HorizontalAlignment"));
    a |= h == QLatin1String("Center") ? Qt::AlignHCenter : h == QLatin1String("Right") ? Qt::AlignRight : Qt::AlignLeft;
    const QString v = kindText(k, QStringLiteral("VerticalAlignment"));
    a |= v == QLatin1String("Top") ? Qt::AlignTop : v == QLatin1String("Bottom") ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

int drehung(const TDymoXmlKnoten& k)
{
    const QString r = kindText(k, QStringLiteral("Rotation"));
    return r == QLatin1String("Rotation90") ? 90 : r == QLatin1String("Rotation180") ? 180 : r == QLatin1String("Rotation270") ? 270 : 0;
}

// The text of a file: a declared single-byte code page is decoded here, everything else is left
// to the reader (UTF-8 and UTF-16 with their marks).
QString dateiText(const QByteArray& bytes, bool& einByte)
{
    static const QRegularExpression kopf(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    // Latin-1 maps every byte to one character, so the declaration can be searched before the
    // encoding is known. Only the first 200 bytes are looked at.
    const auto m = kopf.match(QString::fromLatin1(bytes.left(200)));
    const QString enc = m.hasMatch() ? m.captured(1).toLower() : QString();
    einByte = enc == QLatin1String("windows-1252") || enc == QLatin1String("iso-8859-1") || enc == QLatin1String("latin1");
    return einByte ? AnsiToStr(bytes) : QString();
}

// The font of an object at a size in twips (the painter draws in twips).
QFont schrift(const TDymoLabelObjekt& o, double twips)
{
    QFont f(o.Schrift);
    // Pixel size rather than point size keeps the height in the painter's units, free of the
    // device's resolution. Qt accepts only sizes above 0, hence the lower limit of 1.
    f.setPixelSize(std::max(1, int(twips)));
    f.setBold(o.Fett);
    f.setItalic(o.Kursiv);
    f.setUnderline(o.Unterstrichen);
    f.setStrikeOut(o.Durchgestrichen);
    return f;
}

// Draws the text into the box, at its size, shrunk or grown to the box as the object asks.
void textZeichnen(QPainter& p, const TDymoLabelObjekt& o, const QRectF& box, const QString& text)
{
    // A point is 20 twips, so a 12 point font is 240 units high.
    double groesse = o.SchriftGroesse * 20;
    QFont f = schrift(o, groesse);
    auto mass = [&](const QFont& font) { return QFontMetricsF(font, p.device()).boundingRect(box, int(o.Ausrichtung), text).size(); };
    if (o.Anpassung == QLatin1String("ShrinkToFit") || o.Anpassung == QLatin1String("AlwaysFit")) {
        const QSizeF s = mass(f);
        if (s.width() > 0 && s.height() > 0) {
            // The tighter direction decides. A text of 2500 by 280 in a box of 2000 by 300 gives
            // min(0.8, 1.07) = 0.8, and 240 twips become 240 * 0.8 * 0.98, about 188. ShrinkToFit
            // ignores factors of 1 and more, while AlwaysFit also grows the text.
            const double faktor = std::min(box.width() / s.width(), box.height() / s.height());
            if (faktor < 1 || o.Anpassung == QLatin1String("AlwaysFit")) {
                // The 2 percent taken off leave room for glyph widths that do not scale exactly
                // with the font size; the text never gets smaller than 20 twips, one point.
                groesse = std::max(20.0, groesse * faktor * 0.98);
                f = schrift(o, groesse);
            }
        }
    }
    p.setFont(f);
    p.setPen(o.Vordergrund);
    p.drawText(box, int(o.Ausrichtung), text);
}

void barcodeZeichnen(QPainter& p, const TDymoLabelObjekt& o, const QRectF& box)
{
    // The deleter frees the symbol together with its vector data on every return path, so the
    // rectangles drawn below must not be used after this function.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    const int symbologie = DymoBarcodeSymbologie(o.Typ);
    if (!sym || !symbologie || o.Inhalt.isEmpty())
        return;
    sym->symbology = symbologie;
    sym->input_mode = UNICODE_MODE;
    // Zint's own readable text is switched off because the text line is drawn further down with
    // the object's font.
    sym->show_hrt = 0;
    // UTF-8 bytes and UTF-16 units are equal in number only for pure ASCII. "Müller" has 6 units
    // but 7 bytes, so the size comparison below detects text that needs the marking.
    const QByteArray daten = o.Inhalt.toUtf8();
    // A two-dimensional code says that its text is UTF-8; without it readers guess a code page.
    if ((symbologie == BARCODE_QRCODE || symbologie == BARCODE_DATAMATRIX || symbologie == BARCODE_PDF417)
        && daten.size() != o.Inhalt.size())
        sym->eci = 26;
    // Zint's warnings lie below ZINT_ERROR and still give a usable symbol. On an error the barcode
    // is left out and the rest of the label is still drawn.
    if (ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(daten.constData()), int(daten.size())) >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(sym.get(), 0) >= ZINT_ERROR || !sym->vector || sym->vector->width <= 0
        || sym->vector->height <= 0)
        return;
    QRectF balken = box;
    const bool mitText = o.TextPosition == QLatin1String("Bottom") || o.TextPosition == QLatin1String("Top");
    // The text line takes 1.3 times the font height but at most a third of the box: 10 points ask
    // for 260 twips, and a box 600 high allows 200.
    const double textHoehe = mitText ? std::min(box.height() / 3, o.SchriftGroesse * 20 * 1.3) : 0;
    if (o.TextPosition == QLatin1String("Bottom"))
        balken.setBottom(box.bottom() - textHoehe);
    else if (o.TextPosition == QLatin1String("Top"))
        balken.setTop(box.top() + textHoehe);
    const zint_vector* v = sym->vector;
    const bool zweiDimensional = symbologie == BARCODE_QRCODE || symbologie == BARCODE_DATAMATRIX;
    // Linear codes are stretched to the box in both directions. QR and DataMatrix need square
    // modules, so both scales are equal and the shorter side limits them: a 50 by 50 symbol in
    // 1000 by 600 starts at scale 20, would be 1000 high, and ends at 12.
    double sx = balken.width() / v->width;
    double sy = zweiDimensional ? sx : balken.height() / v->height;
    if (zweiDimensional && v->height * sy > balken.height())
        sx = sy = balken.height() / v->height;
    // What is left of the width is shared out by the alignment. In the example above the code is
    // 600 wide, so centring moves it 200 to the right.
    const double breite = v->width * sx;
    double x0 = balken.left();
    if (o.Ausrichtung & Qt::AlignHCenter)
        x0 += (balken.width() - breite) / 2;
    else if (o.Ausrichtung & Qt::AlignRight)
        x0 += balken.width() - breite;
    const double y0 = balken.top() + (balken.height() - v->height * sy) / 2;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        p.fillRect(QRectF(x0 + r->x * sx, y0 + r->y * sy, r->width * sx, r->height * sy), o.Vordergrund);
    if (mitText) {
        // A copy is changed, since the label's own object has to keep its alignment and fit mode
        // for the next drawing. Shrinking keeps long contents inside the narrow line.
        TDymoLabelObjekt t = o;
        t.Ausrichtung = Qt::AlignHCenter | Qt::AlignVCenter;
        t.Anpassung = QStringLiteral("ShrinkToFit");
        const QRectF zeile = o.TextPosition == QLatin1String("Bottom") ? QRectF(box.left(), balken.bottom(), box.width(), textHoehe)
                                                                       : QRectF(box.left(), box.top(), box.width(), textHoehe);
        textZeichnen(p, t, zeile, o.Inhalt);
    }
}

void formZeichnen(QPainter& p, const TDymoLabelObjekt& o, const QRectF& box)
{
    QPen stift(o.Vordergrund, std::max(1.0, o.LinienBreite));
    // Flat caps end a line exactly at the box edge; square ones would lengthen it by half the pen
    // width at both ends.
    stift.setCapStyle(Qt::FlatCap);
    p.setPen(stift);
    p.setBrush(o.Fuellung.alpha() > 0 ? QBrush(o.Fuellung) : Qt::NoBrush);
    if (o.FormTyp == QLatin1String("HorizontalLine"))
        p.drawLine(QLineF(box.left(), box.center().y(), box.right(), box.center().y()));
    else if (o.FormTyp == QLatin1String("VerticalLine"))
        p.drawLine(QLineF(box.center().x(), box.top(), box.center().x(), box.bottom()));
    else if (o.FormTyp == QLatin1String("Ellipse"))
        p.drawEllipse(box);
    else
        p.drawRect(box);
}

void bildZeichnen(QPainter& p, const TDymoLabelObjekt& o, const QRectF& box)
{
    QImage bild;
    // The picture format is recognised from the data itself. An object without data or with data
    // that cannot be decoded draws nothing but its background.
    if (o.BildDaten.isEmpty() || !bild.loadFromData(o.BildDaten) || bild.isNull())
        return;
    QRectF ziel = box;
    if (o.Skalierung != QLatin1String("Fill")) {
        // "Uniform" keeps the picture's proportions; "None" as well, shrunk to the box when larger
        QSizeF s = QSizeF(bild.size()).scaled(box.size(), Qt::KeepAspectRatio);
        ziel = QRectF(QPointF(0, 0), s);
        ziel.moveCenter(box.center());
    }
    p.drawImage(ziel, bild);
}

} // namespace

// Returns 0 for an unknown type, which barcodeZeichnen takes as "draw nothing". Letter case is
// ignored, and several type names share one symbology.
int DymoBarcodeSymbologie(const QString& typ)
{
    static const std::pair<const char*, int> typen[] = {
        { "Code128Auto", BARCODE_CODE128 }, { "Code128A", BARCODE_CODE128 }, { "Code128B", BARCODE_CODE128 },
        { "Code128C", BARCODE_CODE128 }, { "Code39", BARCODE_CODE39 }, { "Code39Asterix", BARCODE_CODE39 },
        { "Ean13", BARCODE_EANX }, { "Ean8", BARCODE_EANX }, { "UpcA", BARCODE_UPCA }, { "UpcE", BARCODE_UPCE },
        { "Interleaved2of5", BARCODE_C25INTER }, { "Codabar", BARCODE_CODABAR }, { "Ean128", BARCODE_GS1_128 },
        { "Pdf417", BARCODE_PDF417 }, { "QRCode", BARCODE_QRCODE }, { "DataMatrix", BARCODE_DATAMATRIX },
    };
    for (const auto& [name, s] : typen)
        if (typ.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return s;
    return 0;
}

bool TDymoLabel::Open(const QString& datei)
{
    // The old label is dropped before anything can fail, so after a failed Open no label is open
    // and SetField finds no object.
    m_offen = false;
    m_objekte.clear();
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        m_fehler = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    bool einByte = false;
    const QString text = dateiText(bytes, einByte);
    QXmlStreamReader r;
    // Text decoded here goes in as a string, since the bytes would be decoded a second time by
    // their declaration.
    if (einByte)
        r.addData(text);
    else
        r.addData(bytes);
    TDymoXmlKnoten dok;
    TDymoXmlFehler fehler;
    if (!DymoXmlLesen(r, dok, fehler)) {
        m_fehler = QStringLiteral("%1 (%2:%3)").arg(fehler.Grund).arg(fehler.Zeile).arg(fehler.Spalte);
        return false;
    }
    const TDymoXmlKnoten* label = dok.Kind(QStringLiteral("DieCutLabel"));
    if (!label) {
        m_fehler = QStringLiteral("keine Etikettendatei");
        return false;
    }
    m_quer = kindText(*label, QStringLiteral("PaperOrientation")) == QLatin1String("Landscape");
    // The paper's outline is the first shape of the drawing commands.
    m_papier = QSizeF();
    if (const TDymoXmlKnoten* dc = label->Kind(QStringLiteral("DrawCommands")); dc && !dc->Kinder.empty())
        m_papier = QSizeF(zahl(&dc->Kinder.front(), QStringLiteral("Width")), zahl(&dc->Kinder.front(), QStringLiteral("Height")));
    for (const TDymoXmlKnoten& info : label->Kinder) {
        if (info.Name != QLatin1String("ObjectInfo"))
            continue;
        // The bounds belong to the ObjectInfo, beside the object node, so they are looked up once
        // and applied to each object in it. Without them the object gets an empty rectangle at the
        // origin.
        const TDymoXmlKnoten* b = info.Kind(QStringLiteral("Bounds"));
        for (const TDymoXmlKnoten& k : info.Kinder) {
            TDymoLabelObjekt o;
            // An address is a text of several lines.
            if (k.Name == QLatin1String("TextObject") || k.Name == QLatin1String("AddressObject")) {
                o.Art = TDymoLabelObjekt::Text;
                if (const TDymoXmlKnoten* st = k.Kind(QStringLiteral("StyledText"))) {
                    // The contents of all elements are joined into one string, and one font and
                    // colour serve for the whole object, as it is drawn in a single call.
                    for (const TDymoXmlKnoten& e : st->Kinder)
                        if (e.Name == QLatin1String("Element"))
                            o.Inhalt += kindText(e, QStringLiteral("String"));
                    if (const TDymoXmlKnoten* a = st->Pfad(QStringLiteral("Element/Attributes"))) {
                        schriftLesen(a->Kind(QStringLiteral("Font")), o);
                        o.Vordergrund = farbe(a->Kind(QStringLiteral("ForeColor")), o.Vordergrund);
                    }
                } else {
                    o.Inhalt = kindText(k, QStringLiteral("Text"));
                    schriftLesen(k.Kind(QStringLiteral("Font")), o);
                }
                o.Anpassung = kindText(k, QStringLiteral("TextFitMode"));
            } else if (k.Name == QLatin1String("BarcodeObject")) {
                o.Art = TDymoLabelObjekt::Barcode;
                o.Inhalt = kindText(k, QStringLiteral("Text"));
                o.Typ = kindText(k, QStringLiteral("Type"));
                o.TextPosition = kindText(k, QStringLiteral("TextPosition"));
                schriftLesen(k.Kind(QStringLiteral("TextFont")), o);
            } else if (k.Name == QLatin1String("ShapeObject")) {
                o.Art = TDymoLabelObjekt::Form;
                o.FormTyp = kindText(k, QStringLiteral("ShapeType"));
                if (const QString w = kindText(k, QStringLiteral("LineWidth")); !w.isEmpty())
                    o.LinienBreite = w.toDouble();
                o.Fuellung = farbe(k.Kind(QStringLiteral("FillColor")), o.Fuellung);
            } else if (k.Name == QLatin1String("ImageObject")) {
                o.Art = TDymoLabelObjekt::Bild;
                o.BildDaten = QByteArray::fromBase64(kindText(k, QStringLiteral("Image")).toLatin1());
                o.Skalierung = kindText(k, QStringLiteral("ScaleMode"));
            } else {
                // Bounds and unknown object kinds are skipped here, so they do not end up in the
                // list.
                continue;
            }
            o.Name = kindText(k, QStringLiteral("Name"));
            o.Drehung = drehung(k);
            o.Ausrichtung = ausrichtung(k);
            // Styled text has its colour from the element's attributes already; the object's own
            // ForeColor must not overwrite it.
            if (o.Art != TDymoLabelObjekt::Text || !k.Kind(QStringLiteral("StyledText")))
                o.Vordergrund = farbe(k.Kind(QStringLiteral("ForeColor")), o.Vordergrund);
            o.Hintergrund = farbe(k.Kind(QStringLiteral("BackColor")), o.Hintergrund);
            o.Bounds = QRectF(zahl(b, QStringLiteral("X")), zahl(b, QStringLiteral("Y")), zahl(b, QStringLiteral("Width")),
                              zahl(b, QStringLiteral("Height")));
            m_objekte.push_back(std::move(o));
        }
    }
    // Without an outline the objects' extent stands for the paper.
    if (m_papier.width() <= 0 || m_papier.height() <= 0) {
        QRectF alle;
        for (const TDymoLabelObjekt& o : m_objekte)
            alle |= o.Bounds;
        // The margin of 150 twips goes to the right and bottom. Objects reaching to 3000 by 1500
        // give 3150 by 1650, and a label without objects gives 150 by 150.
        const QSizeF s(alle.right() + 150, alle.bottom() + 150);
        // The extent is measured on the label as it is read, while the paper is kept unturned with
        // its orientation beside it. A landscape label of 3150 by 1650 is thus stored as 1650 by
        // 3150.
        m_papier = m_quer ? s.transposed() : s;
    }
    m_fehler.clear();
    m_offen = true;
    return true;
}

// Sets every text and barcode object of that name, not only the first, and ignores letter case.
// Shapes and pictures are passed over, so a name that only they carry gives false. The change
// lives in memory until the next Open.
bool TDymoLabel::SetField(const QString& name, const QString& wert)
{
    bool gefunden = false;
    for (TDymoLabelObjekt& o : m_objekte)
        if ((o.Art == TDymoLabelObjekt::Text || o.Art == TDymoLabelObjekt::Barcode) && o.Name.compare(name, Qt::CaseInsensitive) == 0) {
            o.Inhalt = wert;
            gefunden = true;
        }
    return gefunden;
}

void TDymoLabel::Zeichnen(QPainter& p, const QRectF& ziel) const
{
    const QSizeF flaeche = Flaeche();
    if (!m_offen || flaeche.isEmpty())
        return;
    p.save();
    // Without antialiasing bar edges stay sharp; blurred edges would make a code harder to scan.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(ziel.topLeft());
    // One scale for both directions keeps the proportions; if the target has another shape, the
    // rest stays free at its right or bottom.
    const double s = std::min(ziel.width() / flaeche.width(), ziel.height() / flaeche.height());
    p.scale(s, s);
    p.fillRect(QRectF(QPointF(0, 0), flaeche), Qt::white);
    // Objects are painted in file order, so a later one covers an earlier one where they overlap.
    for (const TDymoLabelObjekt& o : m_objekte) {
        p.save();
        // Turned objects are drawn upright in a box of swapped sides, turned about the centre.
        p.translate(o.Bounds.center());
        // QPainter turns clockwise for positive angles, so the minus sign makes the file's
        // rotation run counter-clockwise. The move to the centre has to come first, as the painter
        // turns about its origin.
        p.rotate(-o.Drehung);
        const bool quer = o.Drehung == 90 || o.Drehung == 270;
        // Bounds of 600 by 2000 at 90 degrees give an upright box of 2000 by 600, which after
        // turning covers the bounds again.
        const QSizeF gr = quer ? o.Bounds.size().transposed() : o.Bounds.size();
        const QRectF box(QPointF(-gr.width() / 2, -gr.height() / 2), gr);
        if (o.Hintergrund.alpha() > 0)
            p.fillRect(box, o.Hintergrund);
        switch (o.Art) {
        case TDymoLabelObjekt::Barcode: barcodeZeichnen(p, o, box); break;
        case TDymoLabelObjekt::Form: formZeichnen(p, o, box); break;
        case TDymoLabelObjekt::Bild: bildZeichnen(p, o, box); break;
        case TDymoLabelObjekt::Text: textZeichnen(p, o, box, o.Inhalt); break;
        }
        // Takes back the shift, the turn and the pen, brush and font of this object, so the next
        // one starts from label coordinates.
        p.restore();
    }
    p.restore();
}
