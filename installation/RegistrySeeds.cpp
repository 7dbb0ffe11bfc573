/*
 * Holds the fixed registry contents that setup writes and the loop that writes them. settings()
 * and engineConfiguration() build their tables once, on the first call, as function-local statics
 * and hand out references, so every caller sees the same lists in the same order. write walks a
 * list of keys in order and opens each one on whatever root the Registry has at that moment, so
 * the caller chooses the root before calling. The engine paths below are literal text and do not
 * change with the chosen target folder.
 */
#include "installation/RegistrySeeds.h"

#include "platform/Error.h"
#include "platform/Product.h"
#include "platform/Registry.h"

namespace kv::registrySeeds {
namespace {

// The engine's own key, relative to the root. engineSettings and most keys in engineConfiguration
// are built from it.
const QString engineKey = QStringLiteral("\\Software\\Borland\\Database Engine");
// This is defined after engineKey because its initialiser reads engineKey, and namespace-scope
// variables in one file are initialised in the order they are defined. Example: engineSettings +
// "\\SYSTEM\\INIT" is engineKey followed by \Settings\SYSTEM\INIT.
const QString engineSettings = engineKey + QStringLiteral("\\Settings");
// Ends in a backslash so that file names can be appended directly, e.g. shortEngineFolder +
// "USA.BLL". This is the short-name spelling, while BLAPIPATH below uses the long one.
const QString shortEngineFolder = QStringLiteral("C:\\PROGRA~1\\BORLAND\\COMMON~1\\BDE\\");

} // namespace

const RegistrySeedKey &settings()
{
    // Built on the first call only. product::settingsKey(), makerUrl() and makerEmail() are read
    // at that moment, and later calls get the same table unchanged. Every value is a string,
    // numbers and flags included, because write stores each one with writeString.
    static const RegistrySeedKey key{
        product::settingsKey(),
        {
            {QStringLiteral("UserSQL"),
             QStringLiteral(
                 "SELECT Name, Datentraeger, DatentraegerNr, Kategorie FROM %1 where Kategorie<>''")},
            {QStringLiteral("DatenbankPfad"), QStringLiteral("C:\\Temp\\")},
            {QStringLiteral("FileToLoad"), QString()},
            {QStringLiteral("AutoSave"), QStringLiteral("1")},
            {QStringLiteral("AutoSaveValue"), QStringLiteral("50")},
            {QStringLiteral("ASAender"), QStringLiteral("0")},
            {QStringLiteral("ASZeit"), QStringLiteral("1")},
            {QStringLiteral("AutoSaveValueZeit"), QStringLiteral("10")},
            {QStringLiteral("SekIndexActive"), QStringLiteral("0")},
            {QStringLiteral("CreateLogFile"), QStringLiteral("1")},
            {QStringLiteral("ReadLastfile"), QStringLiteral("1")},
            {QStringLiteral("NoFun"), QStringLiteral("0")},
            {QStringLiteral("Backup"), QStringLiteral("1")},
            {QStringLiteral("ReadFilesBBS"), QStringLiteral("0")},
            {QStringLiteral("ReadFileIDDIZ"), QStringLiteral("0")},
            {QStringLiteral("ScanBackground"), QStringLiteral("0")},
            {QStringLiteral("Hidden"), QStringLiteral("0")},
            {QStringLiteral("DatentraegerNrInd"), QStringLiteral("1")},
            {QStringLiteral("DatentraegerInd"), QStringLiteral("1")},
            {QStringLiteral("LabelInd"), QStringLiteral("0")},
            {QStringLiteral("Gesamte_GroesseInd"), QStringLiteral("0")},
            {QStringLiteral("Freier_SpeicherInd"), QStringLiteral("1")},
            {QStringLiteral("StatusInd"), QStringLiteral("0")},
            {QStringLiteral("KategorieInd"), QStringLiteral("1")},
            {QStringLiteral("LaufwerkInd"), QStringLiteral("0")},
            {QStringLiteral("URL"), product::makerUrl()},
            {QStringLiteral("Email"), product::makerEmail()},
        }};
    return key;
}

const QList<RegistrySeedKey> &engineConfiguration()
{
    // Each key here is written in full before the next. The order in this list is the order in
    // which write opens the keys, so engineKey comes before its Settings subkeys.
    static const QList<RegistrySeedKey> keys{
        {QStringLiteral("\\Software\\Borland\\BLW32"),
         {
             {QStringLiteral("BLAPIPATH"), QStringLiteral("C:\\Programme\\Borland\\Common Files\\BDE")},
             {QStringLiteral("LOCALE_LIB1"), shortEngineFolder + QStringLiteral("USA.BLL")},
             {QStringLiteral("LOCALE_LIB2"), shortEngineFolder + QStringLiteral("EUROPE.BLL")},
             {QStringLiteral("LOCALE_LIB3"), shortEngineFolder + QStringLiteral("OTHER.BLL")},
             {QStringLiteral("LOCALE_LIB4"), shortEngineFolder + QStringLiteral("CHARSET.BLL")},
             {QStringLiteral("LOCALE_LIB5"), shortEngineFolder + QStringLiteral("CEEUROPE.BLL")},
         }},
        {engineKey,
         {
             {QStringLiteral("CONFIGFILE01"),
              QStringLiteral("C:\\Programme\\Borland\\Common Files\\BDE\\IDAPI32.CFG")},
             {QStringLiteral("DLLPATH"), QStringLiteral("C:\\Programme\\Borland\\COMMON~1\\BDE")},
             {QStringLiteral("SaveConfig"), QStringLiteral("WIN32")},
         }},
        {engineSettings + QStringLiteral("\\DRIVERS\\DBASE\\INIT"),
         {
             {QStringLiteral("LANGDRIVER"), QStringLiteral("DB850DE0")},
             {QStringLiteral("TYPE"), QStringLiteral("FILE")},
             {QStringLiteral("VERSION"), QStringLiteral("3.0")},
         }},
        {engineSettings + QStringLiteral("\\DRIVERS\\DBASE\\TABLE CREATE"),
         {
             {QStringLiteral("LEVEL"), QStringLiteral("5")},
             {QStringLiteral("MDX BLOCK SIZE"), QStringLiteral("1024")},
             {QStringLiteral("MEMO FILE BLOCK SIZE"), QStringLiteral("1024")},
         }},
        {engineSettings + QStringLiteral("\\DRIVERS\\PARADOX\\INIT"),
         {
             {QStringLiteral("LANGDRIVER"), QStringLiteral("intl")},
             {QStringLiteral("TYPE"), QStringLiteral("FILE")},
             {QStringLiteral("VERSION"), QStringLiteral("3.0")},
         }},
        {engineSettings + QStringLiteral("\\DRIVERS\\PARADOX\\TABLE CREATE"),
         {
             {QStringLiteral("LEVEL"), QStringLiteral("7")},
             {QStringLiteral("BLOCK SIZE"), QStringLiteral("32768")},
             {QStringLiteral("FILL FACTOR"), QStringLiteral("95")},
             {QStringLiteral("STRICTINTEGRTY"), QStringLiteral("TRUE")},
         }},
        {engineSettings + QStringLiteral("\\SYSTEM\\INIT"),
         {
             {QStringLiteral("AUTO ODBC"), QStringLiteral("FALSE")},
             {QStringLiteral("DATA REPOSITORY"), QString()},
             {QStringLiteral("DEFAULT DRIVER"), QStringLiteral("PARADOX")},
             {QStringLiteral("LANGDRIVER"), QStringLiteral("intl")},
             {QStringLiteral("LOCAL SHARE"), QStringLiteral("FALSE")},
             {QStringLiteral("LOW MEMORY USAGE LIMIT"), QStringLiteral("32")},
             {QStringLiteral("MAXBUFSIZE"), QStringLiteral("2048")},
             {QStringLiteral("MINBUFSIZE"), QStringLiteral("128")},
             {QStringLiteral("MAXFILEHANDLES"), QStringLiteral("48")},
             {QStringLiteral("SHAREDMEMLOCATION"), QString()},
             {QStringLiteral("SHAREDMEMSIZE"), QStringLiteral("2048")},
             {QStringLiteral("SQLQRYMODE"), QString()},
             {QStringLiteral("SYSFLAGS"), QStringLiteral("0")},
             {QStringLiteral("VERSION"), QStringLiteral("3.0")},
         }},
        {engineSettings + QStringLiteral("\\SYSTEM\\FORMATS\\DATE"),
         {
             {QStringLiteral("FOURDIGITYEAR"), QStringLiteral("TRUE")},
             {QStringLiteral("LEADINGZEROD"), QStringLiteral("TRUE")},
             {QStringLiteral("LEADINGZEROM"), QStringLiteral("TRUE")},
             {QStringLiteral("MODE"), QStringLiteral("1")},
             {QStringLiteral("SEPARATOR"), QStringLiteral(".")},
             {QStringLiteral("YEARBIASED"), QStringLiteral("FALSE")},
         }},
        {engineSettings + QStringLiteral("\\SYSTEM\\FORMATS\\NUMBER"),
         {
             {QStringLiteral("DECIMALDIGITS"), QStringLiteral("2")},
             {QStringLiteral("DECIMALSEPARATOR"), QStringLiteral(",")},
             {QStringLiteral("LEADINGZERON"), QStringLiteral("TRUE")},
             {QStringLiteral("THOUSANDSEPARATOR"), QStringLiteral(".")},
         }},
        {engineSettings + QStringLiteral("\\SYSTEM\\FORMATS\\TIME"),
         {
             {QStringLiteral("AMSTRING"), QStringLiteral("AM")},
             {QStringLiteral("MILSECONDS"), QStringLiteral("FALSE")},
             {QStringLiteral("PMSTRING"), QStringLiteral("PM")},
             {QStringLiteral("SECONDS"), QStringLiteral("TRUE")},
             {QStringLiteral("TWELVEHOUR"), QStringLiteral("FALSE")},
         }},
    };
    return keys;
}

// Each key is opened with creation allowed, filled, and then closed before the next one, so at
// most one key is open at a time.
void write(Registry &registry, const QList<RegistrySeedKey> &keys)
{
    for (const RegistrySeedKey &key : keys) {
        // A key that cannot be opened or created stops the whole list. Later keys are not tried,
        // and the keys written before it remain.
        if (!registry.openKey(key.key, true))
            throw Error(
                QStringLiteral("Der Registry-Schlüssel „%1“ kann nicht angelegt werden.").arg(key.key));
        // Values are written in table order. A name already present under the key is overwritten;
        // other names under the key are not touched.
        for (const RegistrySeed &seed : key.values)
            registry.writeString(seed.name, seed.value);
        // Closing here keeps only one key open at a time. The next path starts with a backslash
        // and is read from the root.
        registry.closeKey();
    }
}

} // namespace kv::registrySeeds
