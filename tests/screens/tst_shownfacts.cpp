#include "fakeplatform.h"
#include "model/repostore.h"
#include "qmlscene.h"
#include "records.h"
#include "screens/mainscreen/contentviewmodel.h"
#include "sources/indexfetcher.h"
#include "sources/refreshoutcomestore.h"

#include <QFile>
#include <QGuiApplication>
#include <QTcpServer>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VexloPlugin)

using namespace Qt::StringLiterals;

// What the screens say about sources and packages is what happened and what the index holds:
// failures with their reasons, addresses, data in their own direction, whole descriptions.
namespace {

const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));

Repo servedAt(const TestServer &server, const char *name)
{
    Repo repo;
    repo.name = name;
    repo.url = server.url(QString::fromLatin1(name) + u'/').toStdString();
    repo.packagesURL = repo.url + "Packages";
    return repo;
}

bool refreshed(const AppWindow &app)
{
    const auto &repos = app.model->repos();
    return !repos.isEmpty() && std::none_of(repos.cbegin(), repos.cend(), [](const Repo &r) { return r.isUpdating; });
}

QString failureOf(const AppWindow &app, const char *name)
{
    QQuickItem *note = find(app.row(name), u"failureNote"_s);
    return note && note->isVisible() ? text(note) : QString();
}

} // namespace

class TestShownFacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QGuiApplication::setLayoutDirection(Qt::RightToLeft); }

    // Each failed row says why; one alert names them all; the source screen retries that
    // source alone; the reasons are still shown after a restart.
    void failuresAreNamedWhereTheSourceIsShown()
    {
        FakePlatform platform;
        TestServer server;
        server.serve(u"good/Packages"_s, "Package: a\nVersion: 1.1-8\n");
        server.serve(u"page/Packages"_s, {200, "<html></html>", "text/html", false, {}, {}, false});
        server.serve(u"latin1/Packages"_s, "Package: caf\xe9\n");
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        Repo refused;
        refused.name = "refused";
        refused.url = u"http://127.0.0.1:%1/"_s.arg(closed.serverPort()).toStdString();
        refused.packagesURL = refused.url + "Packages";
        closed.close();
        const RepoList list{servedAt(server, "good"), servedAt(server, "page"), servedAt(server, "latin1"),
                            servedAt(server, "missing"), refused};
        QString outcomes;
        {
            AppWindow app;
            QVERIFY(app.start(list, [&] { return refreshed(app) && app.model->showAlert(); }));
            QStringList lines = app.model->alertMessage().split(u'\n');
            lines.sort();
            QCOMPARE(lines, (QStringList{u"فشل في جلب الحزم من السورس: latin1"_s, u"فشل في جلب الحزم من السورس: missing"_s,
                                         u"فشل في جلب الحزم من السورس: page"_s, u"فشل في جلب الحزم من السورس: refused"_s}));
            QCOMPARE(failureOf(app, "good"), QString());
            QCOMPARE(failureOf(app, "page"), u"فشل التحديث: العنوان يعرض صفحة ويب بدل فهرس الحزم"_s);
            QCOMPARE(failureOf(app, "latin1"), u"فشل التحديث: الفهرس ليس نصًا بترميز UTF-8"_s);
            QCOMPARE(failureOf(app, "missing"), u"فشل التحديث: لا يوجد فهرس حزم على هذا العنوان"_s);
            QCOMPARE(failureOf(app, "refused"), u"فشل التحديث: تعذّر الاتصال بالخادم"_s);
            QVERIFY(!find(app.row("page"), u"emptyNote"_s)->isVisible());
            QCOMPARE(text(find(app.row("page"), u"lastUpdatedLabel"_s)), u"آخر تحديث: لم يُحدَّث بعد"_s);
            QVERIFY(!text(find(app.row("good"), u"lastUpdatedLabel"_s)).contains(u"لم يُحدَّث"_s));
            QCOMPARE(text(find(app.row("page"), u"addressLabel"_s)), server.url(u"page/"_s));
            QTest::keyClick(app.window, Qt::Key_Escape);
            QTRY_VERIFY(!app.model->showAlert());

            // The row's menu: refresh this source alone, copy its address.
            QTest::mouseClick(app.window, Qt::RightButton, {}, centreOf(app.row("missing")));
            QTRY_COMPARE(shownMenuItems(app.root()), (QStringList{u"تحديث هذا السورس"_s, u"نسخ العنوان"_s, u"تثبيت"_s, u"حذف"_s}));
            QTest::qWait(400); // the opening transition
            click(find(app.root(), u"copyAddressMenuItem"_s));
            QCOMPARE(platform.copied, QStringList{server.url(u"missing/"_s)});
            QTest::mouseClick(app.window, Qt::RightButton, {}, centreOf(app.row("missing")));
            QTest::qWait(400);
            server.serve(u"missing/Packages"_s, "Package: found\n");
            click(find(app.root(), u"refreshMenuItem"_s));
            QTRY_COMPARE(failureOf(app, "missing"), QString());
            QCOMPARE(server.requestCount(u"page/Packages"_s), 1);

            // The source screen: the reason and its whole address; retry refreshes it alone.
            click(app.row("page"));
            QTRY_COMPARE(app.depth(), 2);
            QTest::qWait(500); // the push transition
            QQuickItem *screen = app.stack()->property("currentItem").value<QQuickItem *>();
            QCOMPARE(text(find(screen, u"sourceFailure"_s)), u"فشل التحديث: العنوان يعرض صفحة ويب بدل فهرس الحزم"_s);
            QCOMPARE(text(find(screen, u"sourceAddress"_s)), server.url(u"page/"_s));
            click(find(screen, u"copyAddressButton"_s));
            QCOMPARE(platform.copied.last(), server.url(u"page/"_s));
            server.serve(u"page/Packages"_s, "Package: b\n");
            click(find(screen, u"retryButton"_s));
            QTRY_VERIFY(!find(screen, u"sourceFailure"_s)->isVisible());
            QTRY_COMPARE(text(find(screen, u"countLine"_s)), u"عدد الملفات: 1"_s);
            QCOMPARE(server.requestCount(u"page/Packages"_s), 2);
            QCOMPARE(server.requestCount(u"good/Packages"_s), 1);
            QCOMPARE(server.requestCount(u"latin1/Packages"_s), 1);
            QVERIFY(!app.model->showAlert());
            app.model->waitForPendingWrites();
            outcomes = QString::fromUtf8(TestData::readFile(app.data.filePath(QString::fromUtf16(RefreshOutcomeStore::key))));
        }
        // A restart, its refresh held back: the rows show what the last one found.
        server.setHolding(true);
        AppWindow again;
        QFile file(again.data.filePath(QString::fromUtf16(RefreshOutcomeStore::key)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(outcomes.toUtf8()) > 0);
        file.close();
        QVERIFY(again.start(list, [&] { return again.row("latin1") != nullptr; }));
        QTRY_COMPARE(failureOf(again, "latin1"), u"فشل التحديث: الفهرس ليس نصًا بترميز UTF-8"_s);
        QCOMPARE(failureOf(again, "page"), QString());
        QCOMPARE(failureOf(again, "refused"), u"فشل التحديث: تعذّر الاتصال بالخادم"_s);
    }

    // A long address takes one line of its row, cut in the middle, at both text sizes.
    void longAddressesKeepToOneLine_data()
    {
        QTest::addColumn<qreal>("points");
        QTest::newRow("normal") << qreal(11);
        QTest::newRow("double") << qreal(22);
    }
    void longAddressesKeepToOneLine()
    {
        QFETCH(qreal, points);
        const QFont before = QGuiApplication::font();
        QFont font = before;
        font.setPointSizeF(points);
        QGuiApplication::setFont(font);
        Repo repo;
        repo.name = "long";
        repo.url = "https://user:secret@repo.example.org/" + std::string(300, 'p') + "/end/";
        repo.packagesURL = "not an address";
        AppWindow app;
        QVERIFY(app.start({repo}, [&] { return app.model->showAlert(); }));
        QQuickItem *row = app.row("long");
        QQuickItem *address = find(row, u"addressLabel"_s);
        QCOMPARE(address->property("lineCount").toInt(), 1);
        QVERIFY(address->property("truncated").toBool());
        QVERIFY(sceneRect(row).contains(sceneRect(address)));
        QVERIFY(sceneRect(address).bottom() <= sceneRect(find(row, u"lastUpdatedLabel"_s)).top());
        QCOMPARE(text(address), u"user:***@repo.example.org/"_s + QString(300, u'p') + u"/end/"_s);
        QGuiApplication::setFont(before);
    }

    // Data keep their own direction on cards and the detail screen, and what an index puts
    // in a field stays inside it. The detail screen opens on the shortened texts; "المزيد",
    // reached with Tab, shows them whole in place, "أقل" the first view again.
    void packageTextsAsWrittenAndWhole()
    {
        Package p = package("com.example.a-name-longer-than-twenty", std::string(150, 'd'), "iphoneos-arm64");
        p.version = "1.1-8";
        p.extras.set(Extra::DisplayName, "\u2069\u202Eاسم عرض أطول من عشرين حرفًا");
        Repo repo = repoOf("r", {p});
        QmlScene scene(430, 1600);
        QQuickItem *grid = scene.push(u"RepoDetailView"_s, {{u"repo"_s, QVariant::fromValue(repo)}});
        QTRY_VERIFY(find(grid, u"cardVersion"_s));
        QCOMPARE(find(grid, u"cardVersion"_s)->property("text").toString(), u"الإصدار: "_s + fsi + u"1.1-8"_s + pdi);
        QCOMPARE(find(grid, u"cardDisplayName"_s)->property("text").toString(),
                 fsi + u"\u202Eاسم عرض أطول من عشرين حرفًا\u202C"_s + pdi);

        QQuickItem *screen = scene.push(u"PackageDetailView"_s, {{u"record"_s, QVariant::fromValue(p)}});
        QCOMPARE(find(screen, u"detailArchitecture"_s)->property("text").toString(), u"البنية: "_s + fsi + u"arm64"_s + pdi);
        QCOMPARE(text(find(screen, u"detailDescription"_s)), QString(100, u'd') + u"..."_s);
        QCOMPARE(text(find(screen, u"detailName"_s)), u"com.example.a-name-l..."_s);
        QQuickItem *more = find(screen, u"moreButton"_s);
        for (int i = 0; i < 10 && !more->hasActiveFocus(); ++i)
            QTest::keyClick(scene.window(), Qt::Key_Tab);
        QVERIFY(more->hasActiveFocus());
        QCOMPARE(text(more), u"المزيد"_s);
        QTest::keyClick(scene.window(), Qt::Key_Space);
        QTRY_COMPARE(text(more), u"أقل"_s);
        QCOMPARE(text(find(screen, u"detailDescription"_s)), QString(150, u'd'));
        QCOMPARE(text(find(screen, u"detailName"_s)), u"com.example.a-name-longer-than-twenty"_s);
        QCOMPARE(text(find(screen, u"detailDisplayName"_s)), u"\u202Eاسم عرض أطول من عشرين حرفًا\u202C"_s);
        QTest::keyClick(scene.window(), Qt::Key_Space);
        QTRY_COMPARE(text(find(screen, u"detailDescription"_s)), QString(100, u'd') + u"..."_s);

        QQuickItem *shortOne = scene.push(u"PackageDetailView"_s, {{u"record"_s, QVariant::fromValue(package("short", "d"))}});
        QVERIFY(!find(shortOne, u"moreButton"_s)->isVisible());
    }
};

QTEST_MAIN(TestShownFacts)
#include "tst_shownfacts.moc"
