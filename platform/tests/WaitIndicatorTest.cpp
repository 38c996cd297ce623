// The wait indication reaches the installed indicator from the main thread only: work that runs on
// a thread of its own (mails sent in the background) must never touch the wait window.

#include "platform/WaitIndicator.h"

#include <QtCore/QStringList>

#include <thread>

#include <gtest/gtest.h>

namespace {

class MerkIndicator : public TWaitIndicator {
public:
    void Info(int64_t, const QString& text) override { texte << text; }
    QStringList texte;
};

} // namespace

TEST(WaitIndicator, OnlyTheMainThreadReachesTheInstalledIndicator)
{
    MerkIndicator merk;
    TWaitIndicator* vorher = SetWaitIndicator(&merk);
    WaitIndicator().Info(-1, QStringLiteral("Hauptthread"));
    std::thread anderer([] { WaitIndicator().Info(-1, QStringLiteral("anderer Thread")); });
    anderer.join();
    SetWaitIndicator(vorher);
    EXPECT_EQ(merk.texte, QStringList {QStringLiteral("Hauptthread")});
}
