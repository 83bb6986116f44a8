// Linked with every object of one layer library and with only the libraries its row of the
// layer table may use (tests/layers/LayerChecks.cmake): a symbol the layer takes from any other
// library leaves this program unlinked, so the build stops there.
int main() {
  return 0;
}
