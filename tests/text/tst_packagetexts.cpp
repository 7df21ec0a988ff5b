#include "testsupport.h"
#include "text/addresstext.h"
#include "text/bidirectionaltext.h"
#include "text/fieldisolation.h"
#include "text/datetext.h"
#include "text/filesize.h"
#include "text/ratingdisplay.h"
#include "text/shortentext.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Whether the characters [begin, end) of a line laid out right to left are drawn from left to
// right in their logical order, measured by the layout's own cursor positions. The first is
// left out: at the edge of a run the layout reports the edge of the run before.
bool drawnInLogicalOrder(const QString &line, qsizetype begin, qsizetype end)
{
    // Spaced letters take no ligatures ("ff"), inside which cursor positions are not distinct.
    QFont font;
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QTextLayout layout(line, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine text = layout.createLine();
    text.setLineWidth(100000);
    layout.endLayout();
    for (qsizetype i = begin + 1; i + 1 < end; ++i) {
        if (text.cursorToX(int(i)) >= text.cursorToX(int(i + 1)))
            return false;
    }
    return true;
}

// Every "Version:" value of the shared indexes.
QStringList corpusVersions(const QString &dir)
{
    QStringList versions;
    static const QRegularExpression field(u"^Version:[ \\t]*(\\S+)"_s, QRegularExpression::MultilineOption);
    for (QDirIterator it(dir, {u"Packages"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString text = QString::fromUtf8(TestData::readFile(it.next()));
        for (auto m = field.globalMatch(text); m.hasNext();)
            versions.append(m.next().captured(1));
    }
    return versions;
}

} // namespace

class TestPackageTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileSize()
    {
        for (const auto &[bytes, text] : std::initializer_list<std::pair<qint64, QString>>{
                 {1023, u"1023.0 بايت"_s}, {1024, u"1.0 ك.ب"_s}, // rounds up but keeps the unit:
                 {1048575, u"1024.0 ك.ب"_s}, {1048576, u"1.0 م.ب"_s}, {qint64(1) << 50, u"1024.0 ت.ب"_s}, // stops at terabytes
                 {std::numeric_limits<qint64>::max(), u"8388608.0 ت.ب"_s}})
            QCOMPARE(formatFileSize(bytes), text);
    }

    void shortenText()
    {
        const QString twenty = u"abcdefghijklmnopqrst"_s;
        // Letters with harakat: each letter and its marks is one character.
        const QString arabic = u"\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F\u064C"_s; // مُحَمَّدٌ, 4 letters
        const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // one family emoji
        const QString flag = u"\U0001F1F8\U0001F1E6"_s;                         // one flag
        for (const auto &[text, maxLength, shortened] : std::initializer_list<std::tuple<QString, int, QString>>{
                 {twenty, 20, twenty}, {twenty + u'u', 20, twenty + u"..."_s}, {QString(), 20, QString()},
                 {u"ab cd"_s, 3, u"ab ..."_s}, // no blank trimmed
                 {arabic, 2, u"\u0645\u064F\u062D\u064E..."_s}, {arabic, 4, arabic},
                 {family + flag + u"ab"_s, 2, family + flag + u"..."_s}, {flag + flag + flag, 2, flag + flag + u"..."_s}})
            QCOMPARE(::shortenText(text, maxLength), shortened);
    }

    void rating()
    {
        // The text rounds, the stars truncate; above five, five stars.
        for (const auto &[rating, text, stars] : std::initializer_list<std::tuple<double, QString, int>>{
                 {0.5, u"0.5"_s, 0}, {1.0, u"1.0"_s, 1}, {4.95, u"5.0"_s, 4}, {5.0, u"5.0"_s, 5}, {7.0, u"7.0"_s, 5},
                 {-0.5, u"-0.5"_s, 0}, {std::nan(""), u"nan"_s, 0}, {std::numeric_limits<double>::infinity(), u"inf"_s, 0}}) {
            QCOMPARE(RatingDisplay::text(rating), text);
            QCOMPARE(RatingDisplay::starCount(rating), stars);
        }
        // Written whole, never in exponent form.
        QVERIFY(RatingDisplay::text(1e300).size() == 303 && RatingDisplay::text(1e300).endsWith(u".0"_s));
        QCOMPARE(RatingDisplay::starCount(1e300), 5);
    }

    void lastRefreshDateIsNumericInEveryLocale()
    {
        const QDateTime moment(QDate(2026, 12, 6), QTime(14, 5, 50));
        // C: no month name, no seconds. Arabic: its digits, and marks that keep the date's
        // parts in order inside right-to-left text.
        QCOMPARE(shortDateTimeText(moment, QLocale::c()), u"2026-12-06 14:05"_s);
        QCOMPARE(shortDateTimeText(moment, QLocale(u"ar"_s)), u"٦\u200F/١٢\u200F/٢٠٢٦ ٢:٠٥ م"_s);
    }

    void leftToRightRunsAreIsolatedForDisplay()
    {
        const QString fsi(QChar(0x2068));
        const QString pdi(QChar(0x2069));
        for (const auto &[text, shown] : std::initializer_list<std::pair<QString, QString>>{
                 {u"Troll your speed, but jailbroken."_s, u"Troll your speed, but jailbroken."_s}, // wholly Latin
                 {u"فشل في جلب البيانات: http://127.0.0.1:8801/nothere/"_s,
                  u"فشل في جلب البيانات: "_s + fsi + u"http://127.0.0.1:8801/nothere/"_s + pdi},
                 // A date with its digits; one run per line.
                 {u"آخر تحديث: 12/6/26 2:05 PM\nتم: a - b عربي"_s,
                  u"آخر تحديث: "_s + fsi + u"12/6/26 2:05 PM"_s + pdi + u"\nتم: "_s + fsi + u"a - b"_s + pdi + u" عربي"_s},
                 // Lone punctuation stays outside, attached punctuation inside.
                 {u"عربي - (Chariz Repo.) عربي"_s, u"عربي - "_s + fsi + u"(Chariz Repo.)"_s + pdi + u" عربي"_s},
                 {u"عربي 12 - 3"_s, u"عربي 12 - 3"_s}}) { // numbers alone are not runs
            QCOMPARE(isolateLeftToRightRuns(text), shown);
            QCOMPARE(QString(shown).remove(fsi).remove(pdi), text);
        }
    }

    void dataKeepTheirOwnOrderInsideArabicLabels()
    {
        QStringList data{u"1.1-8"_s, u"6.3.0+ios1"_s, u"0.9~beta2"_s, u"2.0-13"_s, u"com.example.tool-2"_s,
                         u"iphoneos-arm64"_s, u"https://user:***@127.0.0.1:8080/a b/"_s,
                         u"2026-12-06 14:05"_s};
        if (const QString dir = TestData::corpusReposDir(); !dir.isEmpty())
            data += corpusVersions(dir);
        else
            qInfo("shared corpus of real indexes not found: its versions are not laid out");
        const QString label = u"الإصدار: "_s;
        for (const QString &datum : std::as_const(data)) {
            const QString line = label + isolateField(datum) + u" عربي"_s;
            QVERIFY2(drawnInLogicalOrder(line, label.size() + 1, label.size() + 1 + datum.size()), qPrintable(datum));
        }
    }

    void controlsInsideAFieldStayInside()
    {
        // Text after the field keeps its order whatever opens or closes inside the field.
        const QString tail = u" abcd"_s;
        for (const QString &name : {u"x\u202Eyz"_s, u"x\u2069\u202Eyz"_s, u"\u2067\u202Bx"_s, u"\u202D\u2069\u2069y\u202C\u202C"_s}) {
            const QString line = u"الاسم: "_s + isolateField(name) + tail;
            QVERIFY2(drawnInLogicalOrder(line, line.size() - 4, line.size()), qPrintable(name));
        }
        // Balanced: lone closers left out, open ones closed innermost first; the rest as it is.
        const QString fsi(QChar(0x2068)), pdi(QChar(0x2069)), pdf(QChar(0x202C));
        QCOMPARE(isolateField(u"a\u2069\u202Cb\u202Ec\u2066d"_s),
                 fsi + u"ab\u202Ec\u2066d"_s + pdi + pdf + pdi);
        QCOMPARE(isolateField(u"\u2067\u202Ba\u2069b\u200F"_s), fsi + u"\u2067\u202Ba\u2069b\u200F"_s + pdi);
        QCOMPARE(isolateField(QString()), fsi + pdi);
        // A closer of embeddings cannot end an isolate opened inside the field.
        QCOMPARE(isolateField(u"\u2067a\u202Cb"_s), fsi + u"\u2067ab"_s + pdi + pdi);
    }

    void addressesAndMessagesForDisplay()
    {
        for (const auto &[address, masked, shortForm] : std::initializer_list<std::tuple<QString, QString, QString>>{
                 {u"https://repo.example.com/"_s, u"https://repo.example.com/"_s, u"repo.example.com/"_s},
                 {u"http://me:s3cret@host:81/a@b/"_s, u"http://me:***@host:81/a@b/"_s, u"http://me:***@host:81/a@b/"_s},
                 {u"HTTPS://me@host:81/"_s, u"HTTPS://me@host:81/"_s, u"me@host:81/"_s}, // a user without a password stays
                 {u"https://a:b:c@host?x@y"_s, u"https://a:***@host?x@y"_s, u"a:***@host?x@y"_s},
                 {u"https://@"_s, u"https://@"_s, u"@"_s}, {QString(), QString(), QString()}}) {
            QCOMPARE(maskedAddress(address), masked);
            QCOMPARE(shortAddress(address), shortForm);
        }
        const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
        QCOMPARE(isolateMessage(u"فشل في جلب البيانات: https://u:p@h/\nفشل في جلب الحزم من السورس: 1.0 عربي\nتم"_s),
                 u"فشل في جلب البيانات: "_s + fsi + u"https://u:***@h/"_s + pdi + u"\nفشل في جلب الحزم من السورس: "_s
                     + fsi + u"1.0 عربي"_s + pdi + u"\nتم"_s);
        QCOMPARE(isolateMessage(u"فشل في جلب البيانات: https://h/ (قُرئ بـ https لأنه بلا بروتوكول)"_s),
                 u"فشل في جلب البيانات: "_s + fsi + u"https://h/"_s + pdi + u" (قُرئ بـ "_s + fsi + u"https"_s + pdi + u" لأنه بلا بروتوكول)"_s);
        // Without an Arabic label, the left-to-right runs alone.
        for (const QString &line : {u"Sileo غير مثبت"_s, u"Sileo: غير مثبت"_s})
            QCOMPARE(isolateMessage(line), isolateLeftToRightRuns(line));
    }
};

QTEST_MAIN(TestPackageTexts)
#include "tst_packagetexts.moc"
