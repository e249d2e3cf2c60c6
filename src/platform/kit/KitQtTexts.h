#pragma once

// Qt's own texts (the file dialogs' captions and buttons, standard button texts, edit menus) in Chinese, as the
// rest of the program: installs Qt's Simplified Chinese translations, whatever the system's language. Returns false
// when they are not installed; Qt then keeps its English texts. Loading them again does nothing.
bool LoadQtChineseTexts();
