// The master-data exchange as the program installs it: the address, customer, vendor,
// account-address and user kinds of the configured exchange are registered by the program's
// start, and the configuration the program ships names them for its address and user tables.

#include "app/program/tests/ProgrammFixture.h"

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/engine/ImpExpConfigured.h"

#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

namespace {

class StammdatenAustausch : public programmtest::ProgrammFixture { };

TEST_F(StammdatenAustausch, TheProgramsStartRegistersTheKindsAndItsConfigurationNamesThem)
{
    const QStringList namen = GetConfMKImpExporterNames();
    for (const char* n : {"Adresse", "Kunde", "Lieferant", "Adresse-Suchen", "Benutzer"})
        EXPECT_TRUE(namen.contains(QString::fromLatin1(n))) << n << ": " << namen.join(u',').toStdString();
    const TImpExporterClassInfo* adresse = FindConfMKImpExporterClass(QStringLiteral("Adresse"));
    ASSERT_NE(adresse, nullptr);
    EXPECT_NE(adresse, FindConfMKImpExporterClass(QStringLiteral("Base"))) << "a class of its own";

    LadeImpExpKonfiguration();
    const auto frei = qScopeGuard([] { GibImpExpKonfigurationFrei(); });
    const std::pair<const char*, const char*> arten[] = {{"ADRESSE_KL", "Adresse"},     {"KUNDE_KL", "Kunde"},     {"LIEFERANT_KL", "Lieferant"},
                                                        {"ADRESSE_KONTO", "Adresse-Suchen"}, {"BENUTZER", "Benutzer"}};
    for (const auto& [art, klasse] : arten) {
        TImpExporterTableConfig* t = FindTableConfig(QString::fromLatin1(art));
        ASSERT_NE(t, nullptr) << art;
        EXPECT_EQ(t->ImpExporterFriendlyClassName, QString::fromLatin1(klasse)) << art;
    }
    EXPECT_NE(FindTableConfig(QStringLiteral("BENUTZER"))->GetFieldInfoByName(QStringLiteral("_ANMELDENAME")), nullptr);
}

} // namespace
