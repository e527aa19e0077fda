#include "SampleTexts.h"
#include "TextCommand.h"
#include "TextCommandLine.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QTest>

#include <algorithm>
#include <iterator>

// Every "lexivo text" command on three large inputs gives exactly the bytes it gave
// before the text routines were rewritten for speed. The expected outputs are kept
// as SHA-256 hashes of standard output, standard error and the exit status; the
// inputs are made from fixed seeds, and their own hashes are checked first so that a
// changed generator is not mistaken for a changed command.
namespace
{

struct Expected {
    const char *input;
    const char *command;
    const char *hash;
};

// Written by the routines as they were before the rewrite.
const Expected Hashes[] = {
    {"list", "input", "b225fab53fe0cca3004c10d2d542e7ddcafb4aff1e5448bed1636e72700dc1f8"},
    {"list", "sentences", "9b8762d600b7247f44d3058171d55fea127d0b1424a4a5ede76dcbbc80c70427"},
    {"list", "words", "18fb6710efd635bbb423709124fb5a641e78514f8648c01af21742c338aab248"},
    {"list", "syllables", "b759b2566bfe534c5eacbd9f5e2076feb33c65f1f86b1db943883f63abe7c288"},
    {"list", "upper", "6561d9d823c1c0c40d3f384b8493607ea5a8f8ecf1ec062c142974379f5a5eef"},
    {"list", "lower", "b65e0c6b0830e02796d09dd138a52b4db1eb5a4813776533797a94601f0d56b0"},
    {"list", "title", "26b61da9a02af235b0270d201a6a185dd3796f60108e4410cfa9d74658cc5f62"},
    {"list", "invert", "5fbb5904ac150acd2547197eb0f5ab9993d6e6e7570bbbeb4c502a4beb1893f8"},
    {"list", "sort", "8948bfea660bace6dc11c5c3bc784309d84524e87243bf19ac883c0b3cfb046a"},
    {"list", "sort-length", "44207f69a0908624bff67bc4c7606e38ffed13da8745be4668142b19000a886b"},
    {"list", "reverse", "213567774e2633f93974d6b83dee7974daa48c9c1b19349383509ebc23bf660f"},
    {"list", "group", "457595dcfac89ca9d1685f025832ad523c2954691e248a91e29e096566daf7a2"},
    {"list", "ungroup", "c7658e70294f1e430506b3e9682c6387ca924b5f5789ae4de7df2d1eafc8f843"},
    {"list", "dedupe", "36e0416533cba055e1631a4eea6eef9c113a462cf51f757062e221af3c9abc98"},
    {"list", "trim-start", "f6eed26001fd8a9715ecec4076c5c7eed52920a7e7b411d7ed74df9c5d1d6f7d"},
    {"list", "trim-end", "d9d7e8becb012afe5e17d946c0db1e71bdd53304de422e6bad160a33dcb535f8"},
    {"list", "trim", "739bbf1fe3174439c782ab9d18a59cddc26244fd0bdc3adb0c670cb33844e849"},
    {"list", "collapse", "d9d7e8becb012afe5e17d946c0db1e71bdd53304de422e6bad160a33dcb535f8"},
    {"list", "drop-empty", "0eac99dd05ce8c490de2103e2c43ecc366e48adb0f3aac77fd3480c8fb4cb1e6"},
    {"list", "replace-o", "49c93da34a574033f5cb3cbcda9399248d959328374186077f06de6952f99e4c"},
    {"list", "replace-word", "7955ba3ac94ac226f4eface0009ea6c72c61239eed7a12b20d3c378e404036ab"},
    {"list", "replace-case", "1de1ed3b4cd3d3c10f4a3fb6de7d37af4d23c1a5cf01479c973d908b8868c555"},
    {"prose", "input", "78b0caa263568b7f24eb625fa7b95a99b7c000645404775f0d36892437dbd576"},
    {"prose", "sentences", "4d85bec7effa580eedcd44bd681325f9eaee8e6b638bfce25c6c47d836cbcdff"},
    {"prose", "words", "922f2c06bcddaf35ccaf26a09934cad8b4f8fdedc26fcdeb64feac8d46f7ce96"},
    {"prose", "syllables", "5ae55fe65218f1230ac81e4af5bc5c4361792aeda563c343866ded977e65453b"},
    {"prose", "upper", "6c53c3bada40822cc018d90ec33c8fd462e4158049ac28f006e193f2d9ca4c3d"},
    {"prose", "lower", "288e273fafd9bfb30b7554532812f94f9976adc5bb19cbfa9922c912d8088899"},
    {"prose", "title", "4ee374c3ce4e8efa471dd67c01a7b75745fec40b564254e89cd983426cc09ae4"},
    {"prose", "invert", "07fa9b3ac984d38768b18b51676a3e8929ceb02a911aa299a3fbb41eec9b0b6f"},
    {"prose", "sort", "a18786bfaadaeaf0aea86b04152965be9fdb2c4bf6b630365bef3b056684aeb9"},
    {"prose", "sort-length", "47e0a1efa947f5922d4dcb59fa9857c5121da4e19ea002a52f2460263a052563"},
    {"prose", "reverse", "9ddb6bc895f392776c5544c5664d030632341bbb1bd8c3a4d400c26c14be9f4c"},
    {"prose", "group", "ab6a6f0da16c2e66b45f5ea241539ac09ae42e33b581c59d198fc6d7869d6a08"},
    {"prose", "ungroup", "5857931de9e0bb77100fda80df1d1ef02513fcad00eaa21b72f80da24d56f506"},
    {"prose", "dedupe", "0b23fcfab94a453f4b1f8ece48ec6df1cb5348bc8f6fd9b11f34d34ecd934d29"},
    {"prose", "trim-start", "850a40a0e2c7fe695e02dea4d2d5cf13688f4f4b8a5e61959cf30505e0c96a5b"},
    {"prose", "trim-end", "bf1651f954883ee1c20e005485fa6b6f079bb5e6938ed91de95ad1ec1448bbe9"},
    {"prose", "trim", "81f59beca6e35b89213298b28c3cbccf51752dd3fb428dbc085bd3fc86cf7065"},
    {"prose", "collapse", "af01605efd4d700f67a63c84c6c60d6f113eed51663f37474533e1aff2334eb7"},
    {"prose", "drop-empty", "8a91f885368ab965dc74ada23f0d73739634b62b67939168d6228e16786fc24f"},
    {"prose", "replace-o", "5ec982908d8962b0b16eefbf25c14388fb22c636aa3ecaffe69e3137042dfb02"},
    {"prose", "replace-word", "6f93e0cf1a8b82589ccc55c52113e73aecb67ad8698cdcaaef2417c937497a36"},
    {"prose", "replace-case", "8e7aa657dfe9bf4191587c6d95659cdeabfb35a75af8b100efa9a07bc2b7632d"},
    {"syllables", "input", "6f0ef886af3b6596dbd90b82804c108070eaf944c2b0c6cefe0d4fb3fdc12ed2"},
    {"syllables", "sentences", "2b69e5c4f6fe660b63ebddddfe66df2fb6943e414d936f9b678ac922942137ac"},
    {"syllables", "words", "42969b9c24151abd713e85061ba93b472ab95bfb41bde46f58c3a2099638586d"},
    {"syllables", "syllables", "d9dfc5f3cb7d8362da3bfbf9c41c953a3d1ef363e4a31320c9c4e3a168245aa6"},
    {"syllables", "upper", "d9dfc5f3cb7d8362da3bfbf9c41c953a3d1ef363e4a31320c9c4e3a168245aa6"},
    {"syllables", "lower", "0dc7311cfc678c61d3cb7be6386377e779b5d7c01f348959442c0fa29233bbd0"},
    {"syllables", "title", "d0567185857e485487d95b4ea24b3ce79cac730e32f02584447685996ac317f4"},
    {"syllables", "invert", "0dc7311cfc678c61d3cb7be6386377e779b5d7c01f348959442c0fa29233bbd0"},
    {"syllables", "sort", "464b87c41f1e26886436b96b7376fd49181ccaa26cf701c06a817fb8d8a873f4"},
    {"syllables", "sort-length",
     "0f10aaa9a4eabb55675b0e90cd4eeca88020feb3836b396498189c81ebbb4739"},
    {"syllables", "reverse", "661db01a9fb2f00da72f9974d1856801e4dd2f2c812510d62d9bbe06420b96c5"},
    {"syllables", "group", "7354d4a066aada88812bf5782da384a22f0e638b995929897d2f39d34217f91c"},
    {"syllables", "ungroup", "ea9dc4750d99066d72c9c459529c39c1c2a1c99f50aaa5429c8a03675d4fc8e5"},
    {"syllables", "dedupe", "d9dfc5f3cb7d8362da3bfbf9c41c953a3d1ef363e4a31320c9c4e3a168245aa6"},
    {"syllables", "trim-start", "d9dfc5f3cb7d8362da3bfbf9c41c953a3d1ef363e4a31320c9c4e3a168245aa6"},
    {"syllables", "trim-end", "d9dfc5f3cb7d8362da3bfbf9c41c953a3d1ef363e4a31320c9c4e3a168245aa6"},
    {"syllables", "trim", "d9dfc5f3cb7d8362da3bfbf9c41c953a3d1ef363e4a31320c9c4e3a168245aa6"},
    {"syllables", "collapse", "d9dfc5f3cb7d8362da3bfbf9c41c953a3d1ef363e4a31320c9c4e3a168245aa6"},
    {"syllables", "drop-empty", "d9dfc5f3cb7d8362da3bfbf9c41c953a3d1ef363e4a31320c9c4e3a168245aa6"},
    {"syllables", "replace-o", "a9a02dc811c9daa18fba068579302b281ea9eefc23daad0d1dab597093d099a7"},
    {"syllables", "replace-word",
     "7999626dc39a0820d6b379560cbdc82e26e421be7991d232edb197fcf22250d8"},
    {"syllables", "replace-case",
     "071803b08d2a5db60765406de4c3689153e9ae453dcc3c9adeb7395a5c330c44"},
};

QByteArray Input(const QString &name)
{
    static QMap<QString, QByteArray> inputs;
    if (!inputs.contains(name)) {
        if (name == QLatin1String("list")) {
            inputs.insert(name, SampleTexts::WordList());
        } else if (name == QLatin1String("prose")) {
            inputs.insert(name, SampleTexts::Prose());
        } else {
            QFile file(qEnvironmentVariable("LEXIVO_SOURCE_DIR") +
                       QStringLiteral("/resources/syllables.txt"));
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read the built-in syllable list");
            inputs.insert(name, file.readAll());
        }
    }
    return inputs.value(name);
}

QStringList Arguments(const QString &command)
{
    if (command == QLatin1String("replace-o"))
        return {"replace", "--find", "о", "--with", "оо"};
    if (command == QLatin1String("replace-word"))
        return {"replace", "--find", "при", "--with", "", "--whole-word"};
    if (command == QLatin1String("replace-case"))
        return {"replace", "--find", "Ма", "--with", "X\nY", "--match-case"};
    return {command};
}

QByteArray Sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray RunHash(const QStringList &arguments, const QByteArray &input)
{
    QByteArray inBytes = input;
    QByteArray outBytes;
    QByteArray errBytes;
    QBuffer in(&inBytes);
    QBuffer out(&outBytes);
    QBuffer err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = RunTextCommandLine(arguments, in, out, err);
    // The replacement count is reported in Russian now, like every other
    // message of the command line; the hashes were taken before that.
    if (errBytes.startsWith("замен: "))
        errBytes.replace(0, int(qstrlen("замен: ")), "replacements: ");
    return Sha256(outBytes + "\n--error--\n" + errBytes + "\n--status--\n" +
                  QByteArray::number(status));
}

} // namespace

class TestTextRegression : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameOutput_data();
    void sameOutput();
    void coversEveryCommand();
};

void TestTextRegression::sameOutput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("hash");
    for (const Expected &expected : Hashes) {
        QTest::addRow("%s %s", expected.input, expected.command)
            << QString::fromLatin1(expected.input) << QString::fromLatin1(expected.command)
            << QByteArray(expected.hash);
    }
}

void TestTextRegression::sameOutput()
{
    QFETCH(QString, input);
    QFETCH(QString, command);
    QFETCH(QByteArray, hash);
    const QByteArray bytes = Input(input);
    if (command == QLatin1String("input"))
        QCOMPARE(Sha256(bytes), hash);
    else
        QCOMPARE(RunHash(Arguments(command), bytes), hash);
}

void TestTextRegression::coversEveryCommand()
{
    for (const char *input : {"list", "prose", "syllables"}) {
        for (const QString &command : TextCommandNames()) {
            const bool covered =
                std::any_of(std::begin(Hashes), std::end(Hashes), [&](const Expected &e) {
                    return qstrcmp(e.input, input) == 0 && command == QLatin1String(e.command);
                });
            QVERIFY2(covered,
                     qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(input), command)));
        }
    }
}

QTEST_GUILESS_MAIN(TestTextRegression)
#include "tst_textregression.moc"
