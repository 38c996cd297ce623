/*
 * Turns the XML answers of the archive server into objects whose fields remember the text they
 * came from. A TArchivistaField points at a member of its document, so a change is whatever the
 * member now says differently from the received text. The document constructor binds the
 * attributes first and then derives pages, versions and deletability from the values just read.
 * Edits travel back as request parameters: the fields contribute their pieces, the document puts
 * the identification in front and the manager sends the result. The barcode and disk types are
 * read once and track no changes.
 */
#include "app/services/archive/ArchivistaBase.h"

#include "app/services/archive/Archivista.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <algorithm>

namespace {

// An empty text counts as 0, but a text of blanks only is not empty here and raises EConvertError
// like any other non-number. " 12 " gives 12.
int32_t archivistaBaseToInt(const QString& text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int32_t v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return v;
}

// Expects "2024-03-05 14:07:09": the part before the first blank is split at "-", the rest at ":".
// All six numbers must convert, so a text without a time or without seconds gives an empty
// TDateTime. Bad input raises nothing here, unlike in the integer conversion.
TDateTime archivistaBaseToDate(const QString& text)
{
    const QString t = QString(text).remove(QRegularExpression(QStringLiteral("^ +")));
    if (t.isEmpty())
        return TDateTime();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QStringList d = t.left(blank).split(QLatin1Char('-'));
    const QStringList h = blank < 0 ? QStringList() : t.mid(blank + 1).split(QLatin1Char(':'));
    bool ok[6] = {};
    const int nums[6] = { d.value(0).toInt(&ok[0]), d.value(1).toInt(&ok[1]), d.value(2).toInt(&ok[2]),
                          h.value(0).toInt(&ok[3]), h.value(1).toInt(&ok[4]), h.value(2).toInt(&ok[5]) };
    for (bool b : ok)
        if (!b)
            return TDateTime();
    TDateTime date;
    if (!TDateTime::TryEncodeDate(nums[0], nums[1], nums[2], date))
        return TDateTime();
    if (nums[3] < 0 || nums[3] > 23 || nums[4] < 0 || nums[4] > 59 || nums[5] < 0 || nums[5] > 59)
        return TDateTime();
    return TDateTime(date.Value() + TDateTime::EncodeTime(nums[3], nums[4], nums[5], 0).Value());
}

// Writes the layout archivistaBaseToDate reads, zero-padded, e.g. 2024-03-05 07:04:09.
// TArchivistaField compares this text with the received one, so another width or separator would
// make untouched dates look changed. Milliseconds are dropped.
QString archivistaBaseDateText(TDateTime value)
{
    int y = 0, m = 0, d = 0, hh = 0, nn = 0, ss = 0, ms = 0;
    value.DecodeDate(y, m, d);
    value.DecodeTime(hh, nn, ss, ms);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(hh, 2, 10, QLatin1Char('0'))
        .arg(nn, 2, 10, QLatin1Char('0'))
        .arg(ss, 2, 10, QLatin1Char('0'));
}

QDomElement archivistaBaseChild(const QDomElement& node, const QString& name)
{
    return node.firstChildElement(name);
}

int32_t archivistaBaseChildInt(const QDomElement& node, const QString& name, int32_t def = 0)
{
    const QDomElement e = archivistaBaseChild(node, name);
    return e.isNull() ? def : archivistaBaseToInt(e.text());
}

} // namespace

// Goes down one level per name and keeps all matches, so the result holds the elements of all
// branches in document order: two "belege" with three "beleg" each give six. A name without a
// match empties the result; an empty path returns node itself, and extra slashes are ignored.
QList<QDomElement> ArchivistaElements(const QDomElement& node, const QString& path)
{
    QList<QDomElement> level { node };
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QList<QDomElement> next;
        for (const QDomElement& e : level)
            for (QDomElement c = e.firstChildElement(name); !c.isNull(); c = c.nextSiblingElement(name))
                next << c;
        level = next;
    }
    return level;
}

// ---------------------------------------------------------------- fields

void TArchivistaField::Init(const QDomElement& node, const QString& fieldname, Target prop, bool write, bool ignoreMissing)
{
    FpropPointer = prop;
    // The member's type alone decides how the text is read and written. The last branch takes
    // whatever the others leave, so a further alternative in Target needs a branch of its own
    // before it.
    FDatentyp = std::visit(
        [](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, int32_t>) return DT_INT;
            else if constexpr (std::is_same_v<T, QString>) return DT_STRING;
            else if constexpr (std::is_same_v<T, Currency>) return DT_CURR;
            else if constexpr (std::is_same_v<T, bool>) return DT_BOOL;
            else return DT_DATETIME;
        },
        prop);
    FName = fieldname;
    FWriteable = write;
    if (node.hasAttribute(fieldname)) {
        ForgValue = node.attribute(fieldname);
    } else {
        ForgValue.clear();
        // The field is already in the list of its document when this exception leaves, but
        // SetFromText has not run. A caller that catches it has to give the member its value.
        if (!ignoreMissing)
            throw TBAMissingAttributeException(QStringLiteral("attribut (%1) nicht gefunden.").arg(fieldname));
    }
    SetFromText(ForgValue);
}

// Writes directly into the bound member, past any setter. An empty text gives 0, an empty string,
// a default Currency, false or an empty date, which Clear relies on.
void TArchivistaField::SetFromText(const QString& text)
{
    switch (FDatentyp) {
    case DT_INT: *std::get<int32_t*>(FpropPointer) = archivistaBaseToInt(text); break;
    case DT_STRING: *std::get<QString*>(FpropPointer) = text; break;
    case DT_CURR: *std::get<Currency*>(FpropPointer) = text.isEmpty() ? Currency() : Currency::FromString(text.trimmed()); break;
    case DT_BOOL: {
        const QString t = text.toLower();
        *std::get<bool*>(FpropPointer) = t == QLatin1String("1") || t == QLatin1String("yes") || t == QLatin1String("true");
        break;
    }
    case DT_DATETIME: *std::get<TDateTime*>(FpropPointer) = archivistaBaseToDate(text); break;
    }
}

QString TArchivistaField::ReadProp() const
{
    switch (FDatentyp) {
    case DT_INT: return QString::number(*std::get<int32_t*>(FpropPointer));
    // Works on a copy, since replace changes its string in place and the member must keep its line
    // breaks. An edited text with "\r\n" thus equals a received one with "\n".
    case DT_STRING: return QString(*std::get<QString*>(FpropPointer)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    case DT_CURR: return std::get<Currency*>(FpropPointer)->ToString();
    case DT_BOOL: return *std::get<bool*>(FpropPointer) ? QStringLiteral("1") : QStringLiteral("0");
    case DT_DATETIME: return archivistaBaseDateText(*std::get<TDateTime*>(FpropPointer));
    }
    return QString();
}

// An empty integer attribute is read as 0 and written as "0"; without this, Changed would report
// such a field although nobody touched it.
QString TArchivistaField::Received() const
{
    return FDatentyp == DT_INT && ForgValue.isEmpty() ? QStringLiteral("0") : ForgValue;
}

bool TArchivistaField::Changed() const
{
    return FWriteable && Received() != ReadProp();
}

void TArchivistaField::Clear()
{
    if (!FWriteable)
        return;
    SetFromText(QString());
    FNull = true;
}

void TArchivistaField::Revert()
{
    SetFromText(ForgValue);
}

std::unique_ptr<TArchivistaFieldChange> TArchivistaField::GetChange() const
{
    auto change = std::make_unique<TArchivistaFieldChange>();
    change->FieldName = FName;
    change->Vorher = Received();
    change->Nachher = change->Vorher;
    if (FWriteable && ReadProp() != change->Vorher)
        change->Nachher = ReadProp();
    return change;
}

QString TArchivistaField::Save() const
{
    if (!FWriteable)
        return QString();
    // Compared before encoding, so that an unchanged text with blanks or a date is not resent.
    const QString value = FNull ? QStringLiteral("NULL") : ReadProp();
    if (value == ForgValue)
        return QString();
    // A text such as "A & B" goes out as "A%20%26%20B", so its "&" is not taken for the start of
    // the next parameter.
    return QStringLiteral("&uv_") + FName + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// ---------------------------------------------------------------- pages

TArchivistaBelegSeite::TArchivistaBelegSeite(const QString& akte, TArchivistaMgr* archMgr, int seite, int subDokument)
    : FAkte(akte), FArchMgr(archMgr), FSeite(seite), FSubDokument(subDokument)
{
}

// The image is fetched on the first call and then owned by the page, so the pointer is valid only
// as long as the page keeps it. When no image came back, FBild stays null and the next call asks
// again. Without a manager the result is null.
const QImage* TArchivistaBelegSeite::GetBild()
{
    if (!FBild && FArchMgr)
        FBild = FArchMgr->BelegBild(FAkte, FSeite - FSubDokument);
    return FBild.get();
}

TArchivistaBelegSeite* TArchivistaBelegSeiten::Item(int index) const
{
    if (index < 0 || index >= int(m_items.size()))
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return m_items[size_t(index)].get();
}

// ---------------------------------------------------------------- documents

TArchivistaField& TArchivistaBeleg::AddField()
{
    FArchivistaFields.push_back(std::make_unique<TArchivistaField>());
    return *FArchivistaFields.back();
}

// The fields keep pointers to members of this object, so it must stay where it was built.
// Attributes read outside a try are mandatory: one that is missing, or whose number cannot be
// read, ends the construction with an exception. A null node leaves no fields at all, so
// HasChanges stays false.
TArchivistaBeleg::TArchivistaBeleg(const QDomElement& node, TArchivistaMgr* archMgr) : FArchMgr(archMgr)
{
    if (node.isNull())
        return;
    AddField().Init(node, QStringLiteral("Akte"), &FAkteNr, false, false);
    AddField().Init(node, QStringLiteral("Barcode"), &FBarcode, false, false);
    AddField().Init(node, QStringLiteral("Seiten"), &FSeitenAnzahl, false, false);
    AddField().Init(node, QStringLiteral("MDzuordenbar"), &FZuordenbar, false, false);
    AddField().Init(node, QStringLiteral("MDzuordenbarGrund"), &FZuordenbarGrund, false, false);
    AddField().Init(node, QStringLiteral("Datum"), &FScanDatum, false, false);
    try {
        AddField().Init(node, QStringLiteral("MDVersionen"), &FVersionenAnzahl, false, false);
    } catch (const Exception&) {
        // -1 keeps an unknown number of versions apart from 0 and 1, the two values that allow
        // deletion below.
        FVersionenAnzahl = -1;
    }
    AddField().Init(node, QStringLiteral("FBBelegart"), &FFIBUBelegart, true, false);
    AddField().Init(node, QStringLiteral("FBBelegdatum"), &FFIBUBelegdatum, true, false);
    AddField().Init(node, QStringLiteral("FBBelegnummer"), &FFIBUBelegnummer, true, false);
    AddField().Init(node, QStringLiteral("FBBrutto"), &FFIBUBruttobetrag, true, false);
    AddField().Init(node, QStringLiteral("FBKonto"), &FFIBUKonto, true, false);
    AddField().Init(node, QStringLiteral("Titel"), &FFIBUBuchungstext, true, false);
    FFIBUBuchungstext = FFIBUBuchungstext.left(2024);
    AddField().Init(node, QStringLiteral("FBgebucht"), &FFIBUgebucht, true, false);
    try {
        AddField().Init(node, QStringLiteral("MDLoeschsperreWorkflow"), &FLoeschsperreWorkflow, true, false);
    } catch (const Exception&) {
        FLoeschsperreWorkflow = false;
    }
    try {
        AddField().Init(node, QStringLiteral("FBbezahlt"), &FFIBUbezahlt, true, false);
    } catch (const Exception&) {
        FFIBUbezahlt = false;
    }
    AddField().Init(node, QStringLiteral("FBmehrfach"), &FFIBUmultiuse, true, false);
    AddField().Init(node, QStringLiteral("FBGKonto"), &FFIBUGegenkonto, true, false);
    AddField().Init(node, QStringLiteral("FBMandant"), &FFIBUMandant, true, false);

    for (int i = 1; i <= FSeitenAnzahl; ++i)
        FSeiten.Add(std::make_unique<TArchivistaBelegSeite>(FAkteNr, FArchMgr, i));

    // A document is free when it has no workflow lock, is not booked and is either assignable or
    // without a barcode. Not assignable with barcode "4711" is not free; the same without a
    // barcode is.
    const bool frei = !FLoeschsperreWorkflow && (FZuordenbar || FBarcode.isEmpty()) && !FFIBUgebucht;
    if (node.hasAttribute(QStringLiteral("MDAkten")))
        for (const QString& akte : node.attribute(QStringLiteral("MDAkten")).split(QLatin1Char(',')))
            FBelegVersionen.push_back({ akte, frei });
    // The versions carry the flag one by one, but the document as a whole may have at most one
    // version: with 3 versions each entry can be deletable while FLoeschbar stays false.
    FLoeschbar = frei && (FVersionenAnzahl == 0 || FVersionenAnzahl == 1);

    try {
        AddField().Init(node, QStringLiteral("EVKnr"), &FEVKnr, true, true);
        AddField().Init(node, QStringLiteral("EVDokTyp"), &FEVDokTyp, true, true);
        AddField().Init(node, QStringLiteral("EVDokSubTyp"), &FEVDokSubTyp, true, true);
    } catch (const Exception&) {
        FEVKnr.clear();
        FEVDokTyp.clear();
        FEVDokSubTyp.clear();
    }
}

int TArchivistaBeleg::GetUID()
{
    return archivistaBaseToInt(FAkteNr);
}

namespace {
int archivistaBaseDigit(const QString& text, int pos)
{
    return pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128 ? text.at(pos).digitValue() : -1;
}
} // namespace

// The two characters of the code are independent digits: "25" gives 2 here and 5 below, which the
// text methods turn into "Kündigung" and "Belegarchiv". A missing or non-digit character gives -1.
int TArchivistaBeleg::EVDokSubTyp1Int() const { return archivistaBaseDigit(FEVDokSubTyp, 0); }
int TArchivistaBeleg::EVDokSubTyp2Int() const { return archivistaBaseDigit(FEVDokSubTyp, 1); }

QString TArchivistaBeleg::EVDokSubTyp1() const
{
    static const char* const texts[] = { nullptr, "Wartungsvertrag", "Kündigung", "Händlervertrag", "sonstiger Vertrag",
                                         "Korrespondenz", "Lizenzinformation", "Dokumentation", "DSGVO" };
    const int code = EVDokSubTyp1Int();
    return code >= 1 && code <= 8 ? QString::fromUtf8(texts[code]) : QStringLiteral("???");
}

QString TArchivistaBeleg::EVDokSubTyp2() const
{
    static const char* const texts[] = { "FIBU", "EinAus", "Afa", "FIBU Schulversion", "EinAus Schulversion",
                                         "Belegarchiv", "Pervasive", "ZBIS" };
    const int code = EVDokSubTyp2Int();
    if (code == 9)
        return QString();
    return code >= 0 && code <= 7 ? QString::fromUtf8(texts[code]) : QStringLiteral("???");
}

void TArchivistaBeleg::ClearAllFields()
{
    for (const auto& f : FArchivistaFields)
        f->Clear();
}

bool TArchivistaBeleg::HasChanges() const
{
    for (const auto& f : FArchivistaFields)
        if (f->Changed())
            return true;
    return false;
}

TArchivistaFieldChanges TArchivistaBeleg::GetChanges() const
{
    TArchivistaFieldChanges changes;
    for (const auto& f : FArchivistaFields)
        if (f->Changed())
            changes.push_back(f->GetChange());
    return changes;
}

void TArchivistaBeleg::Revert()
{
    for (const auto& f : FArchivistaFields)
        f->Revert();
    // Revert writes the received text straight into the member, so the limit of the setter has to
    // be applied again.
    FFIBUBuchungstext = FFIBUBuchungstext.left(2024);
}

// Gives for example "prodid=P&archiv=A&barcode=4711&uv_FBKonto=1200": identification first, then
// one piece for each field whose Save is not empty. Without a manager prodid and archiv stay
// empty.
QString TArchivistaBeleg::SaveParameter() const
{
    QString params;
    for (const auto& f : FArchivistaFields)
        params += f->Save();
    // Sent as values only: a blank or "&" in a barcode neither breaks the request nor adds a field.
    const auto wert = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return QStringLiteral("prodid=") + wert(FArchMgr ? FArchMgr->ProductID() : QString()) + QStringLiteral("&archiv=")
        + wert(FArchMgr ? FArchMgr->Config().Archiv() : QString()) + QStringLiteral("&barcode=") + wert(FBarcode) + params;
}

void TArchivistaBeleg::Save()
{
    if (!FArchMgr)
        throw Exception(QStringLiteral("Veltara Belegarchiv: Beleg ohne Archiv."));
    FArchMgr->SendeBelegUpdate(FArchMgr->Config().GetByIndex(AV_URL_BELEGUPDATE) + SaveParameter());
}

// ---------------------------------------------------------------- barcodes and server information

TArchivistaBarcode::TArchivistaBarcode(const QDomElement& node)
{
    if (node.isNull())
        throw Exception(QStringLiteral("empty Node."));
    Code = archivistaBaseChild(node, QStringLiteral("code")).text();
    CodeType = archivistaBaseChild(node, QStringLiteral("type")).text();
    Checksum = archivistaBaseChildInt(node, QStringLiteral("checksum"));
    const QDomElement skew = archivistaBaseChild(node, QStringLiteral("skew"));
    if (!skew.isNull() && !skew.text().isEmpty())
        Skew = Currency::FromString(skew.text().trimmed());
    const auto point = [&node](const char* x, const char* y) {
        return TPointInt { archivistaBaseChildInt(node, QString::fromLatin1(x)), archivistaBaseChildInt(node, QString::fromLatin1(y)) };
    };
    // The numbers run clockwise from the top left corner, an order that differs from the
    // declaration in TArea, so the corners are assigned by name.
    Area.LeftTop = point("X1", "Y1");
    Area.RightTop = point("X2", "Y2");
    Area.RightBottom = point("X3", "Y3");
    Area.LeftBottom = point("X4", "Y4");
}

// Encloses a slanted barcode: each side takes the outer one of its two corners. With corners
// (10,22), (110,20), (112,58) and (12,60), clockwise from the top left, the result is Left 10, Top
// 20, Right 112, Bottom 60.
TRectInt TArchivistaBarcode::Rect() const
{
    return { std::min(Area.LeftTop.X, Area.LeftBottom.X), std::min(Area.LeftTop.Y, Area.RightTop.Y),
             std::max(Area.RightTop.X, Area.RightBottom.X), std::max(Area.LeftBottom.Y, Area.RightBottom.Y) };
}

TArchivistaBarcodes CreateArchivistaBarcodes(const QList<QDomElement>& nodes)
{
    TArchivistaBarcodes result;
    for (const QDomElement& n : nodes)
        result.push_back(std::make_unique<TArchivistaBarcode>(n));
    return result;
}

TArchivistaDiskInfo::TArchivistaDiskInfo(const QDomElement& node)
{
    if (node.isNull())
        throw Exception(QStringLiteral("empty node."));
    Total = archivistaBaseChildInt(node, QStringLiteral("total"));
    FreeSpace = archivistaBaseChildInt(node, QStringLiteral("free"));
    Used = archivistaBaseChildInt(node, QStringLiteral("used"));
    Usage = archivistaBaseChildInt(node, QStringLiteral("percent"));
}

namespace {
QDomElement archivistaBaseDisk(const QDomElement& system, const QString& dev)
{
    for (QDomElement d = system.firstChildElement(QStringLiteral("disk")); !d.isNull(); d = d.nextSiblingElement(QStringLiteral("disk")))
        if (d.attribute(QStringLiteral("dev")) == dev)
            return d;
    return QDomElement();
}
} // namespace

// Both disks are required: a null element from the search makes TArchivistaDiskInfo raise, and so
// the whole information fails.
TArchivistaSystemInfo::TArchivistaSystemInfo(const QDomElement& node)
{
    if (node.isNull())
        throw Exception(QStringLiteral("empty node."));
    OSDisk = std::make_unique<TArchivistaDiskInfo>(archivistaBaseDisk(node, QStringLiteral("/")));
    DataDisk = std::make_unique<TArchivistaDiskInfo>(archivistaBaseDisk(node, QStringLiteral("/home/data")));
}

TArchivistaInfo::TArchivistaInfo(const QDomElement& node)
{
    if (node.isNull())
        throw Exception(QStringLiteral("empty Node."));
    SystemInfo = std::make_unique<TArchivistaSystemInfo>(archivistaBaseChild(node, QStringLiteral("system")));
}
