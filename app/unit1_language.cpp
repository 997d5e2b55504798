#include "app/unit1.h"

#include <QActionGroup>
#include <QApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QTranslator>

namespace {

QString qtLocaleName(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("ko");
}

} // namespace

QString TForm1::settleTexts()
{
    LanguageSources sources;
    sources.commandLine = options_.language;
    sources.saved = chosenLanguage_;
    sources.locale = options_.locale.value_or(LocaleVariables::fromEnvironment());
    language_ = chooseLanguage(sources, Language::Korean);
    const SettledTexts settled = settleChosenTexts(sources, Language::Korean, options_.languageFilePath);
    uiTexts = settled.texts;
    uiFont = settled.font;
    fromLanguageFile_ = settled.fromLanguageFile;
    ApplyUiTexts();
    loadQtTranslations();
    return settled.refusal;
}

void TForm1::switchLanguage(Language language)
{
    // The choice made here outranks the locale from now on, and --lang too.
    chosenLanguage_ = language;
    if (options_.language)
        options_.language = language;
    settleTexts();
    applyAccessibleNames();
}

void TForm1::setUpLanguageChoice()
{
    // Two ways to the same menu: the button in the window's corner, and the
    // log's context menu, under its own copy and select entries.
    auto *menu = new QMenu(LanguageBtn);
    auto *group = new QActionGroup(menu);
    const std::pair<Language, int> entries[] = {{Language::Korean, Text::KoreanLanguage},
                                                {Language::English, Text::EnglishLanguage}};
    for (const auto &[language, key] : entries) {
        QAction *action = menu->addAction(builtInText(Language::Korean, key));
        action->setObjectName(QStringLiteral("LanguageAction_") + languageCode(language));
        action->setCheckable(true);
        action->setData(int(language));
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, language = language] { guarded([this, language] { switchLanguage(language); }); });
    }
    const auto tickCurrent = [this, group] {
        for (QAction *action : group->actions())
            action->setChecked(Language(action->data().toInt()) == language_);
    };
    connect(menu, &QMenu::aboutToShow, this, tickCurrent);
    LanguageBtn->setMenu(menu);

    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this, menu, tickCurrent](const QPoint &at) {
        std::unique_ptr<QMenu> logMenu(Memo1->createStandardContextMenu(at));
        logMenu->addSeparator();
        QMenu *languages = logMenu->addMenu(uiTexts[Text::LanguageMenu]);
        languages->addActions(menu->actions());
        tickCurrent();
        logMenu->exec(Memo1->viewport()->mapToGlobal(at));
    });
}

void TForm1::loadQtTranslations()
{
    // Qt's own buttons (Yes, No, Cancel) and file dialogs speak the language
    // too, from the translations installed with Qt. Without them they stay
    // in English, which is no error.
    if (qtTranslator_)
        QCoreApplication::removeTranslator(qtTranslator_.get());
    qtTranslator_ = std::make_unique<QTranslator>();
    if (qtTranslator_->load(QStringLiteral("qtbase_") + qtLocaleName(language_),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTranslator_.get());
}
