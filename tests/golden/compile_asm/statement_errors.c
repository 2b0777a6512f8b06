/* Statement errors are reported where they stand and the compile goes on. */
nodebug void misplaced() {
  break;
  continue;
  case 1: ;
  default: ;
  goto ;
  for (;;) { break }
here: ;
here: ;
}
nodebug void next() { }
