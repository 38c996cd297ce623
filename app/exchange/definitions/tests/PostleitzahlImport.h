/*
 * Builds an import manager in memory, so that a test can run or store a definition without a form.
 * The three fields match the parts of a line by position, and the second step depends on the
 * nation found by the first. The caller owns the result.
 */
#pragma once
// An import definition's manager as a user builds it: lines "nation;postal code;place", the
// nation looked up by its code, the postal code inserted or changed with the nation's id, and the
// dialling code from the parameter "Vorwahl" (stored value "0000").

#include "base/schema/MkImport.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"

#include <memory>
#include <utility>
#include <vector>

inline std::unique_ptr<TImportMgr> PostleitzahlImportManager()
{
    auto mgr = std::make_unique<TImportMgr>();
    for (const char* n : {"Land", "Plz", "Ort"}) {
        TImportField* f = mgr->AddField();
        f->name = QString::fromLatin1(n);
        f->expr = QStringLiteral("= Importfeld");
    }
    // Names and values pair up by position: "Vorwahl" holds "0000" and "Zweiter" holds "zwei".
    mgr->paramNames = {QStringLiteral("Vorwahl"), QStringLiteral("Zweiter")};
    mgr->paramValues = {QStringLiteral("0000"), QStringLiteral("zwei")};
    // This step has to come first, because the postal code step below reads Nation.ID from it.
    auto* land = new TMkImport(mgr.get());
    land->instanceName = land->Name = QStringLiteral("Nation");
    land->SetDictionary(dbMandant);
    land->SetInstClassName(QStringLiteral("TBaseNation"));
    {
        // The call is made for the index number it leaves in k; the key built in b is dropped.
        int8_t k = 0;
        TKeyBuffer b {};
        TBaseNation::MakeKeyAlle_Nationen(k, b, QString());
        land->indexNo = k;
    }
    land->segNo = 0;
    // With no operation allowed, a line can find a nation but not add or change one.
    land->allowedOps = 0;
    TImportAssignment* a = land->AddAssignment();
    a->direct = true;
    a->left = QStringLiteral("Nation.Code");
    a->right = QStringLiteral("Land");
    auto* plz = new TMkImport(mgr.get());
    plz->instanceName = plz->Name = QStringLiteral("Postleitzahl");
    plz->SetDictionary(dbMandant);
    plz->SetInstClassName(QStringLiteral("TBasePostleitzahl"));
    {
        int8_t k = 0;
        TKeyBuffer b {};
        TBasePostleitzahl::MakeKeyPostleitzahl(k, b, QString(), QString(), QString());
        plz->indexNo = k;
    }
    plz->segNo = 2;
    plz->allowedOps = ImportOp(ioInsert) | ImportOp(ioUpdate);
    // The right side may name an import field, a field of the first step or, after "=", a formula.
    // For the line "D;10115;Berlin", Plz gets 10115 and Nation_ID gets the ID of the nation found
    // for D.
    for (const auto& [links, rechts] : std::vector<std::pair<const char*, const char*>> {{"Nation_ID", "Nation.ID"},
                                                                                        {"Nation_Code", "Land"},
                                                                                        {"Plz", "Plz"},
                                                                                        {"Ort", "Ort"},
                                                                                        {"Telefon_Vorwahl", "=Importparameter('Vorwahl')"}}) {
        TImportAssignment* z = plz->AddAssignment();
        z->direct = true;
        z->left = QStringLiteral("Postleitzahl.") + QLatin1String(links);
        z->right = QString::fromLatin1(rechts);
    }
    return mgr;
}
