/* An unfinished declaration on the last line: reported in this file, and
   the libraries compile without errors after it. */
main()
{
}
int x