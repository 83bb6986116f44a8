// A shared library that is no plug-in: the module loader passes it by in silence.
extern "C" int amostraSemPlugin() {
  return 7;
}
