// Reading a level file element by element.
#include "level/LevelScene.h"

#include <cstdlib>

#include <libxml/xmlreader.h>

double parseDouble(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

bool LevelScene::loadXML() { return false; }

std::string LevelScene::XMLGetAttribute(xmlTextReader*, const char*) { return ""; }
