/* A host of the library: the isotopes of iron, and the most abundant
 * isotope of chlorine, from the elements file named on the command line. */
#include <stdio.h>

#include <kalvo.h>

/* The library takes UTF-16 text; ASCII widens unit by unit. */
static void Widen(const char *text, KalvoWideChar *wide, size_t room) {
  size_t i = 0;
  for (; text[i] != '\0' && i + 1 < room; ++i) wide[i] = (KalvoWideChar)(unsigned char)text[i];
  wide[i] = 0;
}

int main(int argc, char **argv) {
  KalvoWideChar path[256];
  KalvoWideChar symbol[3];
  IsotopeRecord isotope;
  KalvoList *list;
  int32_t found;
  int status = 1;

  if (argc != 2) {
    fprintf(stderr, "usage: %s ELEMENTS-FILE\n", argv[0]);
    return 2;
  }
  list = KalvoCreateList();
  Widen(argv[1], path, sizeof path / sizeof path[0]);
  if (list != NULL && KalvoReadElements(list, path)) {
    Widen("Fe", symbol, 3);
    for (found = KalvoFirstIsotope(list, &isotope, symbol); found; found = KalvoNextIsotope(list, &isotope)) {
      printf("Fe  %.8f u  %.3f %%\n", isotope.Mass, isotope.Abundance);
    }
    Widen("Cl", symbol, 3);
    if (KalvoMainIsotope(list, &isotope, symbol)) printf("main isotope of Cl: %.8f u\n", isotope.Mass);
    status = 0;
  }
  KalvoDeleteList(list);
  return status;
}
