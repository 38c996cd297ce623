/*
 * Copies the records of six tables into one list of items and answers questions about e-mail and
 * first name without the caller knowing the table. ReadAllFromDatabase fills the list through
 * tabelleLesen, which tags each copy with its item type. The typed getters go by that tag alone,
 * and GetEMail and GetVorname try them one after the other until one returns a record.
 */
#include "app/authority/DSGVO.h"

#include "app/mainwindow/FMainFibu.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QStringList>

namespace {

// R has to be the class that belongs to typ, since alsTyp later casts back on the strength of the
// tag. An empty table adds nothing.
template <class R>
void tabelleLesen(TDSGVOItemList& items, TDSGVOItemType typ)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        // The loop's record is overwritten by Next, so each item gets a copy of its own and owns
        // it.
        auto kopie = std::make_unique<R>();
        kopie->CopyDataFrom(&r);
        items.push_back(std::make_unique<TDSGVOItem>(std::move(kopie), typ));
    }
}

template <class R>
R* alsTyp(const TDSGVOItem& i, TDSGVOItemType typ)
{
    // The cast is not checked at run time. Whoever changes an item with SetItemType or
    // SetBaseRecord must keep tag and record class matching.
    return i.ItemType() == typ ? static_cast<R*>(i.BaseRecord()) : nullptr;
}

} // namespace

TDSGVOItem::TDSGVOItem(std::unique_ptr<TRecord> record, TDSGVOItemType type) : FBaseRecord(std::move(record)), FItemType(type) { }
// Defined here, where TRecord is a complete type; the header only declares it, and the owning
// pointer needs the full class to delete the record.
TDSGVOItem::~TDSGVOItem() = default;

TAdresse* TDSGVOItem::GetAdresse() const { return alsTyp<TAdresse>(*this, dtAdresse); }
TAnsprechpartner* TDSGVOItem::GetAnsprechpartner() const { return alsTyp<TAnsprechpartner>(*this, dtAnsprechpartner); }
TVertreter* TDSGVOItem::GetVertreter() const { return alsTyp<TVertreter>(*this, dtVertreter); }
TBank* TDSGVOItem::GetBank() const { return alsTyp<TBank>(*this, dtBank); }
TFinanzamt* TDSGVOItem::GetFinanzamt() const { return alsTyp<TFinanzamt>(*this, dtFinanzamt); }
TSpender* TDSGVOItem::GetSpender() const { return alsTyp<TSpender>(*this, dtSpender); }

QString TDSGVOItem::GetEMail() const
{
    if (const TAdresse* a = GetAdresse())
        return a->LE_Mail().trimmed();
    if (const TAnsprechpartner* a = GetAnsprechpartner()) {
        QStringList teile;
        // The order is fixed, blank entries are dropped and duplicates stay: "one", "", " two "
        // and "one" give "one two one".
        for (const QString& t : {a->LE_Mail(), a->LE_Mail_privat(), a->LE_Mail2(), a->LE_Mail3()})
            if (!t.trimmed().isEmpty())
                teile << t.trimmed();
        return teile.join(u' ');
    }
    if (const TVertreter* v = GetVertreter())
        return v->LE_Mail().trimmed();
    if (const TBank* b = GetBank())
        return b->LE_Mail().trimmed();
    if (const TFinanzamt* f = GetFinanzamt())
        return f->LE_Mail().trimmed();
    if (const TSpender* s = GetSpender())
        return s->LE_Mail().trimmed();
    // Also reached when the item holds no record, since every typed getter then returns null.
    return QString();
}

QString TDSGVOItem::GetVorname() const
{
    if (const TAdresse* a = GetAdresse())
        return a->LFirmenname_1().trimmed();
    if (const TAnsprechpartner* a = GetAnsprechpartner())
        return a->LVorname().trimmed();
    if (const TVertreter* v = GetVertreter())
        return v->LName1().trimmed();
    if (const TSpender* s = GetSpender())
        return s->LVorname().trimmed();
    return QString();
}

TDSGVOMgr::TDSGVOMgr() = default;
TDSGVOMgr::~TDSGVOMgr() = default;

void TDSGVOMgr::ReadAllFromDatabase()
{
    // The records are appended to what the list already holds, so a manager is filled once and a
    // new run takes a new manager.
    tabelleLesen<TAdresse>(FItems, dtAdresse);
    tabelleLesen<TAnsprechpartner>(FItems, dtAnsprechpartner);
    tabelleLesen<TVertreter>(FItems, dtVertreter);
    tabelleLesen<TBank>(FItems, dtBank);
    tabelleLesen<TFinanzamt>(FItems, dtFinanzamt);
    tabelleLesen<TSpender>(FItems, dtSpender);
}

namespace DSGVO {

void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miStammdatenDSGVO"), [](TfmMainFibu*) {
        TWaitScope warten;
        WaitIndicator().Init(-1, -1, QStringLiteral("DSGVO..."));
        TDSGVOMgr mgr;
        mgr.ReadAllFromDatabase();
    });
}

} // namespace DSGVO
