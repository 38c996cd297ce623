/*
 * Counts and deletes the archive links of a record and connects links with their categories.
 * BelegCountByRecord and DeleteByRecord both pass a callback to BelegArchivJeRelation, which
 * selects the links by table name and row ID and visits them in index order. The two record
 * classes publish the relation between link and category from both sides.
 */
#include "datamodel/records/DMandantKlBelegArchiv.h"

#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/Values.h"

#include <functional>
#include <memory>

namespace {

// Walks the links of rec over the index Kategorie, from the first on; false without an ID.
bool BelegArchivJeRelation(TRecord* rec, const std::function<void(TBaseBelegArchivRelation&)>& tun)
{
    // The ID is looked up by name because the caller may pass a record of any class; null or a
    // class without ID visits nothing.
    if (!rec || !rec->GetFieldByPropName(QStringLiteral("ID")))
        return false;
    std::unique_ptr<TValue> wert = rec->CreateValueOfField(QStringLiteral("ID"));
    auto* ord = dynamic_cast<TValueOrd*>(wert.get());
    if (!ord)
        return false;
    const int32_t rowID = ord->GetAsLongint();
    const QString tabelle = rec->GetTableName();
    TBaseBelegArchivRelation r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyKategorie(tabelle, rowID, QString(), QString(), 0);
    r.GetPB()->Get(9);
    // The table name is compared without regard to case; the first link of another row or table
    // ends the walk.
    while (r.GetPB()->status() == 0 && r.fRow_ID == rowID
           && QString::compare(r.LTabelle_Name(), tabelle, Qt::CaseInsensitive) == 0) {
        tun(r);
        // The callback may have removed the current row, so the walk has to go on from the
        // position held by this same record object.
        r.GetPB()->Next();
    }
    return true;
}

} // namespace

TBARelationKategorie* TBelegArchivRelation::LKategorie()
{
    return qklayout::RelToOne<TBARelationKategorie>(this, rBelegArchivRelationKategorie, fKategorie_ID, 0);
}

void TBelegArchivRelation::SKategorie(TBaseBARelationKategorie* value)
{
    fKategorie_ID = value ? int32_t(value->fID) : 0;
    SKategorie_Code(value ? value->LCode() : QString());
}

int32_t TBelegArchivRelation::BelegCountByRecord(TRecord* rec)
{
    int32_t n = 0;
    BelegArchivJeRelation(rec, [&](TBaseBelegArchivRelation&) { ++n; });
    return n;
}

void TBelegArchivRelation::DeleteByRecord(TRecord* rec)
{
    BelegArchivJeRelation(rec, [](TBaseBelegArchivRelation& r) { r.GetPB()->Remove(); });
}

QK_DEFINE_CLASS_EX(TBelegArchivRelation, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"Kategorie", RecPPType<TBARelationKategorie>(), QK_GETOBJ(TBelegArchivRelation, LKategorie),
         QK_SETOBJ(TBelegArchivRelation, TBaseBARelationKategorie, SKategorie)},
    });
})

QK_REL_RANGE(TBARelationKategorie, BelegArchivRelation, TBelegArchivRelation, rBARelationKategorieBelegArchivRelation, MakeKeyRKategorie, 0)

QK_DEFINE_CLASS_EX(TBARelationKategorie, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBARelationKategorie, BelegArchivRelation, TBelegArchivRelation),
    });
})
