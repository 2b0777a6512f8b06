/* A #GLOBAL_INIT statement runs without a frame: naming a stack variable is an error. */
main()
{
   int k;
#GLOBAL_INIT { k = 5; }
   k = 1;
}
