#include "datamodel/records/DMandantKlErwGliederung.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSegment.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/records/BaseRecords.h"
#include "base/utils/PelkitStrUtils.h"

#include <cstring>
#include <memory>

namespace {

// The overflow keeps its exact length (the stream's size field), so that reading returns exactly
// the bytes written, trailing zeros and blanks included.
QByteArray ErwGldUeberlaufLesen(TRecord* knoten, TDataSegmentClass cls)
{
    TMultiRecStream s(knoten, cls, true);
    QByteArray bytes(s.GetSize(), '\0');
    if (!bytes.isEmpty())
        s.Read(bytes.data(), int(bytes.size()));
    return bytes;
}

void ErwGldUeberlaufSchreiben(TRecord* knoten, TDataSegmentClass cls, const QByteArray& bytes)
{
    std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(knoten, cls, true));
    if (!bytes.isEmpty())
        s->Write(bytes.constData(), int(bytes.size()));
    s->Save();
}

} // namespace

TKostenstelle* TErwGliederung::LKostenstelle()
{
    return qklayout::RelToOne<TKostenstelle>(this, rErwGliederungKostenstelle, fKostenstelle_ID, 0);
}
TKostentraeger* TErwGliederung::LKostentraeger()
{
    return qklayout::RelToOne<TKostentraeger>(this, rErwGliederungKostentraeger, fKostentraeger_ID, 0);
}
TKostenart* TErwGliederung::LKostenart()
{
    return qklayout::RelToOne<TKostenart>(this, rErwGliederungKostenart, fKostenart_ID, 0);
}
TKonto* TErwGliederung::LKonto() { return qklayout::RelToOne<TKonto>(this, rErwGliederungKonto, fKonto_ID, 0); }
TErwGliederung* TErwGliederung::LVorgaenger()
{
    return qklayout::RelToOne<TErwGliederung>(this, rErwGliederungVorgaenger, fVorgaenger_ID, 0);
}
TErwGliederung* TErwGliederung::LInlcudeGliederung()
{
    return qklayout::RelToOne<TErwGliederung>(this, rErwGliederungInlcudeGliederung, fInclude_ID, 0);
}
QK_REL_RANGE(TErwGliederung, ErwGliederungen, TErwGliederung, rErwGliederungErwGliederungen, MakeKeyRVorgaenger, 0)
QK_REL_RANGE(TErwGliederung, ErwGliederungen2, TErwGliederung, rErwGliederungErwGliederungen2, MakeKeyRInlcudeGliederung, 0)
QK_REL_RANGE(TErwGliederung, ErwGliederungDaten, TErwGliederungDaten, rErwGliederungErwGliederungDaten,
             MakeKeyErwGliederungIDSegment, 0, 0)
QK_REL_RANGE(TErwGliederung, ErwGliederungRTFDaten, TErwGliederRTFDaten, rErwGliederungErwGliederungRTFDaten,
             MakeKeyErwGliederungIDSegment, 0, 0)
TErwGliederungDaten* TErwGliederung::LErwGliederungDaten_Segment() { return LErwGliederungDaten(); }
TErwGliederRTFDaten* TErwGliederung::LErwGliederungRTFDaten_Segment() { return LErwGliederungRTFDaten(); }

QByteArray TErwGliederung::LRTFText()
{
    const QByteArray teil1(fRTFDaten_Teil1, RTFTeil1Bytes);
    const QByteArray rest = FRTFOffen ? *FRTFOffen
                            : fID != 0 ? ErwGldUeberlaufLesen(this, TErwGliederungDaten::StaticClass())
                                       : QByteArray();
    if (rest.isEmpty()) {
        qsizetype n = teil1.size();
        while (n > 0 && (teil1[n - 1] == ' ' || teil1[n - 1] == '\0'))
            --n;
        return teil1.left(n);
    }
    return teil1 + rest;
}

void TErwGliederung::SRTFText(const QByteArray& value)
{
    QByteArray teil1 = value.left(RTFTeil1Bytes);
    teil1.append(QByteArray(RTFTeil1Bytes - teil1.size(), ' '));
    std::memcpy(fRTFDaten_Teil1, teil1.constData(), RTFTeil1Bytes);
    const QByteArray rest = value.size() > RTFTeil1Bytes ? value.mid(RTFTeil1Bytes) : QByteArray();
    if (fID == 0)
        FRTFOffen = rest;
    else
        ErwGldUeberlaufSchreiben(this, TErwGliederungDaten::StaticClass(), rest);
}

QString TErwGliederung::LRTFText_Unf() { return RTFToPlain(LRTFText()); }
void TErwGliederung::SRTFText_Unf(const QString& value) { SRTFText(PlainToRTF(value)); }

QString TErwGliederung::LDaten()
{
    const QByteArray rest = FDatenOffen ? *FDatenOffen
                            : fID != 0 ? ErwGldUeberlaufLesen(this, TErwGliederRTFDaten::StaticClass())
                                       : QByteArray();
    if (rest.isEmpty())
        return LDaten_Teil1();
    return AnsiToStr(fDaten_Teil1, DatenTeil1Zeichen) + AnsiToStr(rest);
}

void TErwGliederung::SDaten(const QString& value)
{
    SDaten_Teil1(value.left(DatenTeil1Zeichen));
    const QByteArray rest = value.size() > DatenTeil1Zeichen ? StrToAnsi(value.mid(DatenTeil1Zeichen)) : QByteArray();
    if (fID == 0)
        FDatenOffen = rest;
    else
        ErwGldUeberlaufSchreiben(this, TErwGliederRTFDaten::StaticClass(), rest);
}

void TErwGliederung::AfterChange()
{
    TBaseErwGliederung::AfterChange();
    if (fID == 0)
        return;
    if (FRTFOffen)
        ErwGldUeberlaufSchreiben(this, TErwGliederungDaten::StaticClass(), *FRTFOffen);
    if (FDatenOffen)
        ErwGldUeberlaufSchreiben(this, TErwGliederRTFDaten::StaticClass(), *FDatenOffen);
    FRTFOffen.reset();
    FDatenOffen.reset();
}

void TErwGliederung::BeforeStateChange()
{
    TBaseErwGliederung::BeforeStateChange();
    FRTFOffen.reset();
    FDatenOffen.reset();
}

QK_DEFINE_CLASS_EX(TErwGliederung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TErwGliederung, Kostenstelle, TKostenstelle, fKostenstelle_ID),
        QK_PP_REF(TErwGliederung, Kostentraeger, TKostentraeger, fKostentraeger_ID),
        QK_PP_REF(TErwGliederung, Kostenart, TKostenart, fKostenart_ID),
        QK_PP_REF(TErwGliederung, Konto, TKonto, fKonto_ID),
        QK_PP_REF(TBaseErwGliederung, Gliederschluessel, TBaseGliederschluessel, fGliederschluessel_ID),
        QK_PP_REF(TErwGliederung, Vorgaenger, TErwGliederung, fVorgaenger_ID),
        QK_PP_LIST(TErwGliederung, ErwGliederungen, TErwGliederung),
        QK_PP_REF(TErwGliederung, InlcudeGliederung, TErwGliederung, fInclude_ID),
        QK_PP_LIST(TErwGliederung, ErwGliederungen2, TErwGliederung),
        QK_PP_LIST(TErwGliederung, ErwGliederungDaten, TErwGliederungDaten),
        QK_PP_LIST(TErwGliederung, ErwGliederungDaten_Segment, TErwGliederungDaten),
        QK_PP_LIST(TErwGliederung, ErwGliederungRTFDaten, TErwGliederRTFDaten),
        QK_PP_LIST(TErwGliederung, ErwGliederungRTFDaten_Segment, TErwGliederRTFDaten),
        {"Daten", GetTypeInfoPP(tikString), QK_GETSTR(TErwGliederung, LDaten), QK_SETSTR(TErwGliederung, SDaten)},
        {"RTFText", GetTypeInfoPP(tikString),
         [](void* i, const TPropInfo&, TPropData& o) { o.Str = AnsiToStr(qk_rtti::cast<TErwGliederung>(i)->LRTFText()); },
         [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TErwGliederung>(i)->SRTFText(StrToAnsi(v.Str)); }},
        {"RTFText_Unf", GetTypeInfoPP(tikString), QK_GETSTR(TErwGliederung, LRTFText_Unf),
         QK_SETSTR(TErwGliederung, SRTFText_Unf)},
    });
})

QK_REL_RANGE(TErwGliederungExport, ErwGldExportDaten, TErwGldExportDaten, rErwGliederungExportErwGldExportDaten,
             MakeKeyErwGldExpIDSegment, 0, 0)
TErwGldExportDaten* TErwGliederungExport::LErwGldExportDaten_Segment() { return LErwGldExportDaten(); }

QK_DEFINE_CLASS_EX(TErwGliederungExport, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TErwGliederungExport, ErwGldExportDaten, TErwGldExportDaten),
        QK_PP_LIST(TErwGliederungExport, ErwGldExportDaten_Segment, TErwGldExportDaten),
    });
})
