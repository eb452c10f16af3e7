/*
 * Checks the pure text and value rules behind the settings screen: the Trash wording, when adding
 * a path is blocked, slider clamping, the update card's status line and button, and the bundled
 * tool's credit lines and links. Each slot calls SettingsRules statics directly with fixed inputs,
 * and the data-driven slots feed their rows in through QFETCH. No state is shared between slots,
 * so they can run in any order.
 */
#include "screens/settingsrules.h"
#include "support/testhome.h"

#include <QTest>

#include <limits>

class TestSettingsRules : public QObject
{
    Q_OBJECT

private slots:
    void trashTexts()
    {
        // Only the opening of the Trash-on text is pinned, so the rest of that sentence can change
        // without failing here. The Trash-off text is compared whole.
        QVERIFY(SettingsRules::trashExplanation(true).startsWith(QLatin1String("Clean, Purge, Installers and Uninstall put things in the Trash")));
        QCOMPARE(SettingsRules::trashExplanation(false),
                 QStringLiteral("Clean, Purge, Installers and Uninstall remove things for good. Nothing goes to the Trash and nothing can be undone."));
        QCOMPARE(SettingsRules::trashAccessibilityValue(true), QStringLiteral("On, removals are recoverable"));
        QCOMPARE(SettingsRules::trashAccessibilityValue(false), QStringLiteral("Off, removals are permanent"));
    }

    void addBlocked()
    {
        // An empty path is blocked even when no error message is given. A blank path that has a
        // message is blocked too. A non-empty path with no message is the only case that may be
        // added.
        QVERIFY(SettingsRules::addBlocked({}, std::nullopt));
        QVERIFY(SettingsRules::addBlocked(QStringLiteral("  "), QStringLiteral("Enter a path.")));
        QVERIFY(!SettingsRules::addBlocked(QStringLiteral("~/x"), std::nullopt));
    }

    void sliderValue_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("expected");
        QTest::addRow("whole") << 5.0 << 5;
        // 5.9 gives 5, not 6, so a position partway to the next step never reaches that step.
        QTest::addRow("truncated, not rounded") << 5.9 << 5;
        // 0.4 lies below the minimum of 1, so the result is the minimum.
        QTest::addRow("below the range") << 0.4 << 1;
        QTest::addRow("above the range") << 12.0 << 10;
        // NaN and even positive infinity both give the minimum of 1, not the maximum of 10, so an
        // unusable position never lands at the top of the range.
        QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1;
        QTest::addRow("infinite") << std::numeric_limits<double>::infinity() << 1;
    }

    void sliderValue()
    {
        QFETCH(double, position);
        QFETCH(int, expected);
        // Every row uses the same range of 1 to 10, which the expected values above rely on.
        QCOMPARE(SettingsRules::sliderValue(position, 1, 10), expected);
    }

    void updateCard_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("checking");
        QTest::addColumn<UpdateCheckResult>("last");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("enabled");
        // The first manifest has no notes. The second is a copy that differs only in its notes, so
        // the two offer rows isolate what the notes add.
        UpdateManifest plain{7, QStringLiteral("1.2"), QStringLiteral("https://example.org/dl"), std::nullopt};
        UpdateManifest noted = plain;
        noted.notes = QStringLiteral("Faster scans.");
        const QString noFeed = QStringLiteral("This build has no update feed, so it will not check for updates.");
        // With configured false, the no-feed sentence wins even over an available offer. The
        // button still reads Download, because updateButton is not given the configured flag.
        QTest::addRow("no feed") << false << false << UpdateCheckResult::available(plain) << noFeed << "Download" << true;
        // A configured build whose last result is notConfigured shows the same no-feed sentence.
        QTest::addRow("never checked") << true << false << UpdateCheckResult::notConfigured() << noFeed << "Check now" << true;
        QTest::addRow("up to date") << true << false << UpdateCheckResult::upToDate()
                                    << "Up to date. Checked daily, and verified before anything is offered." << "Check now" << true;
        // While a check runs after an up-to-date result, both the text and the button say
        // checking, and the button is disabled.
        QTest::addRow("checking") << true << true << UpdateCheckResult::upToDate() << "Checking for updates…" << "Checking…" << false;
        QTest::addRow("offer") << true << false << UpdateCheckResult::available(plain) << "Tovik 1.2 is available." << "Download" << true;
        // The notes are appended after the availability sentence, separated by a single space.
        QTest::addRow("offer with notes") << true << false << UpdateCheckResult::available(noted)
                                          << "Tovik 1.2 is available. Faster scans." << "Download" << true;
        // An earlier offer outranks a running check for the button: the text says checking, but
        // Download stays enabled.
        QTest::addRow("checking after an offer") << true << true << UpdateCheckResult::available(plain)
                                                 << "Checking for updates…" << "Download" << true;
        // A failure's own message is shown word for word as the status text.
        QTest::addRow("failed") << true << false << UpdateCheckResult::failed(QStringLiteral("The feed could not be reached."))
                                << "The feed could not be reached." << "Check now" << true;
    }

    void updateCard()
    {
        QFETCH(bool, configured);
        QFETCH(bool, checking);
        QFETCH(UpdateCheckResult, last);
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(bool, enabled);
        QCOMPARE(SettingsRules::updateStatusText(configured, checking, last), text);
        const UpdateButton b = SettingsRules::updateButton(checking, last);
        QCOMPARE(b.title, button);
        QCOMPARE(b.enabled, enabled);
        // In every row the download flag is set exactly when the title is Download.
        QCOMPARE(b.download, button == QLatin1String("Download"));
    }

    // Here mo is Tovik's own program, shipped as built: no patch, no "(modified)".
    void toolTexts()
    {
        // The parts are joined with " · " and always end with the licence identifier.
        QCOMPARE(SettingsRules::toolLine(QStringLiteral("1.3.0"), QStringLiteral("Bundled")),
                 QStringLiteral("mo 1.3.0 · Bundled · GPL-3.0-or-later"));
        // A missing version is written as "an unknown version" in the place of the number.
        QCOMPARE(SettingsRules::toolLine(std::nullopt, QStringLiteral("/usr/local/bin")),
                 QStringLiteral("mo an unknown version · /usr/local/bin · GPL-3.0-or-later"));
        QCOMPARE(SettingsRules::toolNotice(QStringLiteral("1.3.0")),
                 QStringLiteral("Tovik runs mo, its own command-line tool, to list your apps and read your computer's "
                                "status. mo is free software under the GNU General Public License v3 or later. Tovik "
                                "ships mo 1.3.0 built from its own source, with no changes."));
        QCOMPARE(SettingsRules::toolSourceNotice(std::nullopt),
                 QStringLiteral("The complete corresponding source of mo an unknown version is part of Tovik's source "
                                "and is available from the source link."));
    }

    void toolSourceUrl_data()
    {
        QTest::addColumn<QVariant>("version");
        QTest::addColumn<QString>("expected");
        // The prefix is the base that a known version is appended to. An unknown version falls
        // back to the project page instead.
        const QString prefix = QString::fromLatin1(SettingsRules::kToolSourcePrefix);
        QTest::addRow("version") << QVariant("1.3.0") << prefix + "1.3.0";
        QTest::addRow("unknown version") << QVariant() << QString::fromLatin1(SettingsRules::kToolProjectPage);
        // The version comes from a file beside the tool: it may name one tree and nothing else.
        QTest::addRow("slashes stay inside the tree") << QVariant("../../x") << prefix + "..%2F..%2Fx";
        // The '@' is encoded as %40, so the version cannot be read as a login before a different
        // host.
        QTest::addRow("another host stays a name") << QVariant("@evil.example/") << prefix + "%40evil.example%2F";
        // A space, '?' and '#' are all encoded, so nothing in the version can start a query or a
        // fragment.
        QTest::addRow("blanks encoded") << QVariant("1 2?q#f") << prefix + "1%202%3Fq%23f";
    }

    void toolSourceUrl()
    {
        QFETCH(QVariant, version);
        QFETCH(QString, expected);
        // An invalid QVariant stands for "no version" and becomes nullopt.
        const std::optional<QString> v = version.isValid() ? std::optional(version.toString()) : std::nullopt;
        const std::optional<QUrl> url = SettingsRules::toolSourceUrl(v);
        // A URL comes back even when the version is unknown, because of the project-page fallback.
        QVERIFY(url);
        QCOMPARE(url->scheme(), QStringLiteral("https"));
        // Whatever the version holds, the host must match the project page's host.
        QCOMPARE(url->host(), QUrl(QString::fromLatin1(SettingsRules::kToolProjectPage)).host());
        QCOMPARE(url->toString(QUrl::FullyEncoded), expected);
    }

    void toolLicenseUrl()
    {
        // The result is a local file URL for mo/LICENSE under the given directory. An empty
        // directory gives no URL at all.
        QCOMPARE(SettingsRules::toolLicenseUrl(QStringLiteral("/opt/tovik/share/tovik")),
                 QUrl::fromLocalFile(QStringLiteral("/opt/tovik/share/tovik/mo/LICENSE")));
        QVERIFY(!SettingsRules::toolLicenseUrl({}));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestSettingsRules)
#include "tst_settingsrules.moc"
